/*
 * Builds two KeyPadConfiguration instances in memory for tests. The first varies values across
 * many record types. The second repeats one simple key in every unit, shift layer and key slot.
 * The small helpers in the unnamed namespace each build one kind of record, and most take a
 * variant integer whose remainders by small divisors choose names, modes and flags. As a result,
 * neighbouring keys differ in a repeatable way. fillFullConfiguration puts its two images in the
 * caller's image cache, fills the top-level lists, then fills keys unit by unit, and ends with
 * recountDefinedKeys.
 */
#include "tests/config/FullConfiguration.h"

#include "common/Md5.h"

#include <string>

namespace {

// An unnamed dataref keeps no settings: binding it resets it.
NewDataRef dataref(const std::string& name, int mode) {
    NewDataRef d;
    if (name.empty())
        return d;
    // The dataref is bound first and only then given its limits, increment, scale and factors. So
    // every named dataref from this helper carries the same fixed settings and differs only in
    // name and IncrementMode.
    d.bindByName(name);
    d.setMin("0");
    d.setMax("100");
    d.setIncrementAmount("1.5");
    d.ScaleFactor = 2;
    d.IncrementMode = mode;
    d.MultiplyBy = "2";
    d.DragFactor = 0.25f;
    d.RadioValue = 118.5f;
    return d;
}

// A dataref with two slaves, the second with a slave of its own.
void addSlaves(NewDataRef& d) {
    // This builds two levels of slaves with increment modes 4, 5 and 6: d gets test/int and
    // test/floats[5], and test/floats[5] holds test/float.
    d.slaveDatarefs.push_back(dataref("test/int", 4));
    NewDataRef second = dataref("test/floats[5]", 5);
    second.slaveDatarefs.push_back(dataref("test/float", 6));
    // second is added to d only after its own slave is in place.
    d.slaveDatarefs.push_back(second);
}

// Adds variableCount variables named V0, V1 and so on, and an expression summing them after a
// leading 0 with a trailing comment. For example, a count of 2 gives "0 + V0 + V1 // the sum".
void fillFormula(Formula& formula, const std::string& name, int variableCount) {
    formula.setName(name);
    formula.setFormat("6.2");
    formula.Comments = "Comment of " + name;
    std::string expression = "0";
    for (int v = 0; v < variableCount; ++v) {
        FormulaVariable variable;
        variable.setName("V" + std::to_string(v));
        // Odd indices bind test/float and even ones an element of test/floats chosen by v % 8.
        // With 11 variables, v = 0, 2, 4, 6, 8, 10 give elements 0, 2, 4, 6, 0, 2.
        variable.dataref = dataref(v % 2 ? "test/float" : "test/floats[" + std::to_string(v % 8) + "]", 0);
        formula.variables.push_back(variable);
        expression += " + V" + std::to_string(v);
    }
    formula.setExpression(expression + " // the sum");
}

void setExpressiveDataref(ExpressiveDataref& target, int variant) {
    // Assigns only the NewDataRef part of target. variant % 3 picks test/float unless variant is a
    // multiple of 3, and variant % 19 sets the increment mode. For example, variant 5 gives
    // test/float with mode 5, and variant 21 gives test/floats[2] with mode 2.
    static_cast<NewDataRef&>(target) = dataref(variant % 3 ? "test/float" : "test/floats[2]", variant % 19);
    // Only variants 1, 5, 9 and so on use an expression. Of those, only 1, 9, 17 and so on
    // (remainder 1 by 8) use it as an integer, so both settings occur.
    if (variant % 4 == 1) {
        target.UseExpression = true;
        fillFormula(target.formula(), "Expression " + std::to_string(variant), 2);
        target.formula().Global = false;
        target.formula().UseAsInteger = variant % 8 == 1;
    }
}

LogicTest logicTest(int type, int variant) {
    // type is wrapped into the range of test types. A type equal to kRange gets the operand "1:5",
    // and any other gets the text of variant % 3.
    LogicTest test(type % LogicTest::kTypeCount,
                   type == LogicTest::kRange ? "1:5" : std::to_string(variant % 3));
    test.negate = variant % 2 == 1;
    test.comment = "test " + std::to_string(variant);
    // Variants 2, 7, 12 and so on override the data source. For example, variant 2 gives
    // test/float in mode 2, without an expression because 2 % 4 is 2.
    if (variant % 5 == 2) {
        test.overrideDataSource = true;
        setExpressiveDataref(test.dataSource(), variant);
    }
    return test;
}

// Item i gets test type i + variant and variant i, so consecutive items step through the test
// types.
void fillSpeech(ConditionalSpeechSet& set, int count, int variant) {
    for (int i = 0; i < count; ++i)
        set.items.push_back(SpeechItem{logicTest(i + variant, i), "Speech " + std::to_string(i)});
}

void fillCommands(CommandSet& set, int variant) {
    const char* const names[kCommandModeCount] = {"test/command", "sim/engines/engage_starters",
                                                  "sim/autopilot/heading_up", "xdg-open {latitude}",
                                                  "Command 0"};
    for (int mode = 0; mode < kCommandModeCount; ++mode) {
        // Each command keeps its name and mode paired as names[m] with mode m, and only the order
        // rotates with variant. For variant 1, the first command is the second name in mode 1 and
        // the last is the first name in mode 0.
        const int m = (mode + variant) % kCommandModeCount;
        set.commands.emplace_back(nullptr, names[m], m);
    }
    fillSpeech(set.speechSet, 2, variant);
    set.staticSpeech = "Static " + std::to_string(variant);
}

// Both type and the index fields are taken by remainder, so any variant gives values inside their
// ranges.
LabelSegment segment(int type, int variant) {
    LabelSegment s;
    s.type = type % LabelSegment::kTypeCount;
    s.Text = "Segment " + std::to_string(variant);
    s.Format = "%4.1";
    s.multiplier = 0.5f;
    s.customStringIndex = variant % 50;
    s.substringStartIndex = 1;
    s.substringEndIndex = 4;
    setExpressiveDataref(s.dataref, variant);
    // For example, variant 6 sets both useAsInteger and forceColor, variant 3 only forceColor, and
    // variant 4 only useAsInteger.
    s.useAsInteger = variant % 2 == 0;
    s.forceColor = variant % 3 == 0;
    s.overRideColor = {RgbColor(255, 0, 0), RgbColor(300, 7, 8)};
    s.fontIndex = variant % 49;
    return s;
}

LabelLine labelLine(int segments, int variant) {
    LabelLine line;
    line.fontIndex = variant % 49;
    line.fontColorIndex = variant % 3;
    line.forceColorIndex = variant % 2 == 1;
    line.useBargraph = true;
    line.bargraph.color = RgbColor(10, 20, 30);
    setExpressiveDataref(line.bargraph.dataref, variant + 1);
    line.bargraph.roundedCorners = true;
    // Segment i gets type i wrapped by kTypeCount and variant variant + i, so a line of at least
    // kTypeCount segments holds each segment type.
    for (int i = 0; i < segments; ++i)
        line.segments.push_back(segment(i, variant + i));
    return line;
}

ColorItem colorItem(int variant, const ImageReference* image, const ImageReference* flashing) {
    ColorItem item;
    item.test = logicTest(variant, variant);
    item.colors.push_back(RgbColor(variant % 256, 128, 255));
    // Odd variants add a second colour.
    if (variant % 2)
        item.colors.push_back(RgbColor(0, 0, 0));
    if (image) {
        // With an image, the mode is kTwoImages when a flashing image is given and kOneImage
        // otherwise.
        item.backgroundImageMode = flashing ? ColorItem::kTwoImages : ColorItem::kOneImage;
        item.imageReference = *image;
        // The copies drop their Base64 text, while name, path and UUID stay; the full image is
        // held in the cache filled by fillFullConfiguration.
        item.imageReference.Base64.clear();
        if (flashing) {
            item.flashingImageReference = *flashing;
            item.flashingImageReference.Base64.clear();
        }
    }
    return item;
}

void fillFullKey(KeyPadKey& key, int variant, const ImageReference& image, const ImageReference& flashing) {
    key.Name = "Key " + std::to_string(variant);
    // Only keys with variants 3, 10, 17 and so on are locked.
    key.locked = variant % 7 == 3;
    key.comments = "Comments of key " + std::to_string(variant);
    key.fontIndex = variant % 49;
    // LED test led gets type and variant variant + led, so the LED tests of one key cover
    // consecutive test types.
    for (int led = 0; led < KeyPadKey::kLedTestCount; ++led)
        key.ledTests[static_cast<std::size_t>(led)] = logicTest(variant + led, variant + led);
    setExpressiveDataref(key.logicDataref, variant);
    key.commandLogicTest = logicTest(variant + 5, variant);
    key.useConditionalCommands = true;
    // The increment mode wraps by kIncrementModeCount, so successive keys walk through every mode.
    static_cast<NewDataRef&>(key.numericDataref) =
        dataref("test/floats[3]", variant % NewDataRef::kIncrementModeCount);
    addSlaves(key.numericDataref);
    fillSpeech(key.numericDataref.speechSet, 2, variant);
    key.keyColors.items.push_back(colorItem(variant, nullptr, nullptr));
    // The second key-colour item always has an image, and odd variants add the flashing image, so
    // both image modes occur across keys.
    key.keyColors.items.push_back(colorItem(variant + 1, &image, variant % 2 ? &flashing : nullptr));
    key.fontColors.items.push_back(colorItem(variant + 2, nullptr, nullptr));
    ConditionalLinesItem label;
    label.test = logicTest(variant, variant);
    label.lines.push_back(labelLine(12, variant));
    label.lines.push_back(labelLine(LabelSegment::kTypeCount, variant + 1));
    // This runs only after both lines are added, so whatever it computes sees them.
    label.updateComplexFlag();
    key.conditionalLabels.items.push_back(label);
    // An empty second label item, with a default test and no lines.
    key.conditionalLabels.items.push_back(ConditionalLinesItem());
    // The true command set uses variant + 1, so its rotation differs from the default set's.
    fillCommands(key.defaultCommandSet, variant);
    fillCommands(key.trueCommandSet, variant + 1);
}

void fillLayouts(KeyPadConfiguration& configuration) {
    // For example, layout 3 gets device type 3, 7 rows, 13 columns, unit 3, font scale 1.125,
    // update rate 3, large unit buttons, a height of 39 and colour (3, 6, 9).
    for (int i = 0; i < 12; ++i) {
        VirtualDeviceLayout layout;
        layout.Name = "Layout " + std::to_string(i);
        layout.deviceType = i % 4;
        layout.rows = 4 + i % 4;
        layout.columns = 10 + i;
        layout.initialUnitNumber = i % 8;
        layout.fontScale = 0.75f + 0.125f * static_cast<float>(i);
        layout.font = i;
        layout.doNotOpenAutomatically = i % 2 == 1;
        layout.updateRate = i % 6;
        layout.largeUnitButtons = i % 3 == 0;
        layout.unitButtonHeight = 36 + i;
        layout.backgroundColor = RgbColor(i, 2 * i, 3 * i);
        configuration.virtualDeviceLayouts.push_back(layout);
    }
}

void fillExpressiveCommands(KeyPadConfiguration& configuration) {
    // Command 0 is the only dual-trigger one and command 1 the only one allowing number-buffer
    // input.
    for (int i = 0; i < 2; ++i) {
        ExpressiveCommand command;
        command.Name = "Command " + std::to_string(i);
        command.Comments = "Expressive " + std::to_string(i);
        command.DualTrigger = i == 0;
        command.AllowNumberBufferInput = i == 1;
        command.resultDataref = dataref("test/float", 0);
        addSlaves(command.resultDataref);
        std::string expression = "qnt_key_down";
        // Twelve variables all bound to test/int give the expression "qnt_key_down + X0 + … +
        // X11".
        for (int v = 0; v < 12; ++v) {
            FormulaVariable variable;
            variable.setName("X" + std::to_string(v));
            variable.dataref = dataref("test/int", 0);
            command.variables.push_back(variable);
            expression += " + X" + std::to_string(v);
        }
        command.setExpression(expression);
        configuration.expressiveCommands.push_back(command);
    }
}

void fillFormulas(KeyPadConfiguration& configuration) {
    for (int i = 0; i < 3; ++i) {
        Formula formula;
        // Formula 0 has 11 variables and is the only one whose result dataref is bound. The empty
        // name gives formulas 1 and 2 a default NewDataRef.
        fillFormula(formula, "Formula " + std::to_string(i), i == 0 ? 11 : 2);
        formula.Locked = i == 1;
        formula.UseAsInteger = i == 2;
        formula.resultDataref = dataref(i == 0 ? "test/float" : "", 0);
        configuration.formulas.items.push_back(formula);
    }
    // A fourth formula, constructed with false and named "Not global", goes last in the list.
    Formula local(false);
    fillFormula(local, "Not global", 1);
    configuration.formulas.items.push_back(local);
}

} // namespace

ImageReference cachedImage(const std::string& name, const std::string& base64, const std::string& path) {
    ImageReference image;
    image.Name = name;
    image.Base64 = base64;
    image.Path = path;
    // The key joins the name, "_" and md5Hex of the Base64 text, so two images of one name but
    // different data get distinct keys.
    image.UUID = name + "_" + md5Hex(base64);
    image.useCount = 1;
    return image;
}

void fillFullConfiguration(KeyPadConfiguration& configuration,
                           std::map<std::string, ImageReference>& imageCache) {
    const ImageReference image = cachedImage(
        "red.png", "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8Dw", "Buttons/red.png");
    const ImageReference flashing = cachedImage("blank.png", "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAf", "");
    // Both images are in the cache under their UUIDs before any key takes a copy without Base64.
    imageCache[image.UUID] = image;
    imageCache[flashing.UUID] = flashing;

    // The comment holds a newline and non-ASCII characters.
    configuration.configurationComments = "Every member of every record\nÜmlauts and ✈ stay UTF-8";
    configuration.disableIncludes = true;
    configuration.includeFiles = {"Common.json", "Radios.JSON"};
    configuration.vistrelConfiguration.Comments = "Camera views";
    configuration.vistrelConfiguration.rawLines = {"Category,Name,View", "Cockpit,Pilot,1", "Cabin,Aisle,2"};
    // This is parsed once the raw lines are set, so the parsed rows match them.
    configuration.vistrelConfiguration.parseLines();
    fillFormulas(configuration);
    fillExpressiveCommands(configuration);
    fillLayouts(configuration);

    // The counter runs across units, six keys per unit, so unit u uses variants 6u to 6u + 5.
    int variant = 0;
    for (int unit = 0; unit < kKeyPadUnitCount; ++unit) {
        KeyPadUnit& u = configuration.unit(unit);
        // Unit 5 keeps its default name.
        if (unit != 5)
            u.Name = "Unit name " + std::to_string(unit);
        u.hardwareUnit = unit % 2 == 1;
        u.hideFromVirtualUnits = unit % 3 == 1;
        // Only unit 2 is in overlay mode, and only it calls applyOverlay below.
        u.overlayMode = unit == 2;
        for (int shift = 0; shift < 2; ++shift) {
            for (int k = 0; k < 3; ++k)
                fillFullKey(u.key(shift, k * 37 + shift), variant++, image, flashing);
        }
        // This runs after all six keys of the unit are filled and before the overlay.
        u.saveShiftLayer();
        if (u.overlayMode)
            u.applyOverlay();
    }
    // A formula-result dataref that follows its formula by ID.
    KeyPadKey& key = configuration.unit(0).key(0, 0);
    // This replaces the logic dataref of unit 0, key 0 after the loop has filled it.
    static_cast<NewDataRef&>(key.logicDataref) = dataref("QNT/Tovenal/FormulaFloat[1]", 0);
    // The cast assignment leaves UseExpression as it was, so it is set false here.
    key.logicDataref.UseExpression = false;
    // This comes last, after every key change including the one above.
    configuration.recountDefinedKeys();
}

// Every key of every unit and shift layer gets the same shape of content, differing only by its
// key index k.
void fillLargeConfiguration(KeyPadConfiguration& configuration) {
    for (int unit = 0; unit < kKeyPadUnitCount; ++unit) {
        KeyPadUnit& u = configuration.unit(unit);
        u.Name = "Unit " + std::to_string(unit);
        for (int shift = 0; shift < 2; ++shift) {
            for (int k = 0; k < kKeyPadKeyCount; ++k) {
                KeyPadKey& key = u.key(shift, k);
                // k % 8 chooses the element; for example, key 10 reads test/floats[2].
                const std::string element = "test/floats[" + std::to_string(k % 8) + "]";
                key.Name = "Key " + std::to_string(k);
                // Only two of the LED tests are set.
                key.ledTests[KeyPadKey::kBlueOn] = LogicTest(LogicTest::kEqual, "1");
                key.ledTests[KeyPadKey::kRedBlink] = LogicTest(LogicTest::kGreaterThan, "10");
                key.logicDataref.bindByName(element);
                ColorItem on;
                on.test = LogicTest(LogicTest::kEqual, "1");
                on.colors.push_back(RgbColor(0, 160, 0));
                ColorItem otherwise;
                otherwise.test = LogicTest(LogicTest::kAlwaysTrue, "");
                otherwise.colors = {RgbColor(200, 0, 0), RgbColor(60, 0, 0)};
                // Green when the test equals 1, otherwise an always-true item with two colours.
                key.keyColors.items = {on, otherwise};
                LabelSegment text;
                text.Text = key.Name.str();
                LabelSegment value;
                value.type = LabelSegment::kNumericData;
                value.Format = "%5.1";
                value.dataref.bindByName(element);
                LabelLine line;
                // A text segment showing the key's name, followed by a numeric segment showing the
                // same element.
                line.segments = {text, value};
                ConditionalLinesItem label;
                label.test = LogicTest(LogicTest::kAlwaysTrue, "");
                label.lines.push_back(line);
                key.conditionalLabels.items.push_back(label);
                key.defaultCommandSet.commands.emplace_back(nullptr, "test/command", kModeSingle);
            }
        }
        // This runs after both shift layers of the unit are filled.
        u.saveShiftLayer();
    }
    configuration.recountDefinedKeys();
}
