#pragma once
#include "CatalogFixture.h"

#include "plugin/base/MessageBoxes.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/editor/EditorOpeners.h"
#include "plugin/editor/streamdeck/SDEditWidget.h"
#include "plugin/streamdeck/StreamDeckManager.h"
#include "tests/config/FullStreamDeckConfiguration.h"

#include <vector>

// The Stream Deck editor drawn headless in the simulated X-Plane, on the manager's document
// (empty, or every member in use with fillFullDocument), with the message boxes it queues kept.
class SDEditorFixture : public CatalogFixture {
  protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        setMessageBoxOpener([this](const MessageBoxRequest& box) { sdEditorBoxes.push_back(box); });
    }

    void TearDown() override {
        SDEditWidget::destroyInstance();
        StreamDeckManager::destroyInstance();
        CatalogFixture::TearDown();
    }

    SDEditWidget& openSDEditor() {
        showStreamDeckEditor();
        host->runFrames(2);
        return *SDEditWidget::getInstance();
    }

    static SDConfiguration& sdDocument() { return StreamDeckManager::getInstance()->getConfiguration(); }

    static void fillFullDocument() {
        fillFullStreamDeckConfiguration(sdDocument(), "");
        sdDocument().rebuildNameMaps();
    }

    std::vector<MessageBoxRequest> sdEditorBoxes;
};
