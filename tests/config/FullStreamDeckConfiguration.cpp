/*
 * Fills each key and multi-encoder slot of an SDConfiguration, then adds three expressive commands
 * and camera lines. It ends with rebuildNameMaps once names and prefixes are final. Lists of
 * conditional items are filled by setting addPending, calling addPendingItem and then writing
 * items[0]. The backgrounds refer to imageKey through their UUID alone and carry no image data.
 */
#include "tests/config/FullStreamDeckConfiguration.h"

void fillFullStreamDeckConfiguration(SDConfiguration& document, const std::string& imageKey) {
    for (int i = 0; i < SDConfiguration::kKeyCount; ++i) {
        SDKeyDefinition& key = document.keys[static_cast<std::size_t>(i)];
        key.name = "key " + std::to_string(i);
        // Only keys 0, 50, 100 and so on get the prefix, and only even keys get a tag.
        key.prefix = i % 50 == 0 ? "P_" : "";
        key.comments = "comment " + std::to_string(i);
        key.tag = i % 2 == 0 ? "even" : "";
        key.logicDataref.setName("test/int");
        key.conditionalCommands.addPending = true;
        key.conditionalCommands.addPendingItem();
        // The command mode cycles through i % 3.
        key.conditionalCommands.items[0].commandSet.commands.emplace_back(nullptr, "test/command", i % 3);
        key.conditionalLines.addPending = true;
        key.conditionalLines.addPendingItem();
        key.conditionalLines.items[0].setLinesFromText("L" + std::to_string(i) + "\nsecond\n");
        ColorItem background;
        background.backgroundImageMode = ColorItem::kOneImage;
        background.imageReference.UUID = imageKey;
        key.backgrounds.addItem(background);
    }
    for (int k = 0; k < SDConfiguration::kMultiEncoderCount; ++k) {
        SDMultiEncoder& dial = document.multiEncoders[static_cast<std::size_t>(k)];
        dial.name = "dial " + std::to_string(k);
        dial.resetTime = k;
        dial.usePrimaryEncoderLogic = k % 2 == 0;
        // Dial k calls addEncoder k % 3 times, zero to two; for example, dial 5 gets two.
        for (int e = 0; e < k % 3; ++e)
            dial.addEncoder();
        for (SDEncoder& encoder : dial.encoders) {
            encoder.functionName = "turn";
            encoder.clockwiseCommand.name = "test/command";
            encoder.counterclockwiseCommand.name = "test/command";
            encoder.counterclockwiseCommand.mode = kModeExpressive;
            encoder.layouts.addPending = true;
            encoder.layouts.addPendingItem();
            encoder.layouts.items[0].layoutText = "{\"dial\": " + std::to_string(k) + "}";
            encoder.layouts.items[0].updateUuid();
            encoder.touchTapKey.comments = "tap";
            // This copies key 0's background item, so the touch key also refers to imageKey.
            encoder.touchTapKey.backgrounds.addItem(document.keys[0].backgrounds.items[0]);
        }
        // Only the last encoder of dials 0, 4, 8 and so on uses its dataref, but every last
        // encoder gets its name.
        dial.encoders.back().useEncoderDataref = k % 4 == 0;
        dial.encoders.back().encoderDataref.setName("test/float");
    }
    for (int c = 0; c < 3; ++c) {
        ExpressiveCommand command;
        command.Name = "expression " + std::to_string(c);
        command.setExpression("1 + " + std::to_string(c));
        command.resultDataref.setName("test/float");
        document.expressiveCommands.push_back(command);
    }
    document.vistrelConfiguration.rawLines = {"Category,View,Name", "Cockpit,1,Captain", "Cabin,2,Aisle"};
    document.vistrelConfiguration.parseLines();
    document.comments = "full";
    document.prefix = "P_";
    // Called last, after every key name, prefix and the document prefix are set.
    document.rebuildNameMaps();
}
