// The Stream Deck editor window: how it opens and closes, its menu bar, revert and close check.
#include "SDEditorFixture.h"

namespace {

using SDEditorWindowTest = SDEditorFixture;

TEST_F(SDEditorWindowTest, OpensOnceTitledAndTheToggleClosesIt) {
    SDEditWidget& editor = openSDEditor();
    EXPECT_EQ(windowTitled("Stream Deck Configuration Editor"), editor.WindowId());
    EXPECT_EQ(&openSDEditor(), &editor) << "a second opening shows the same window";
    toggleStreamDeckEditor();
    host->runFrames(2);
    EXPECT_FALSE(SDEditWidget::exists()) << "hiding the editor closes it";
}

} // namespace
