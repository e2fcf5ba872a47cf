/*
 * Implements a dataref that answers either from its own NewDataRef fields or, with UseExpression
 * on, from a private formula that is not Global and sits behind a pointer. Each query checks
 * UseExpression first and falls back to the base class when it is off. With it on, the type
 * queries report a read-only scalar that is a float unless the formula is Use As Integer, and
 * every value read evaluates the formula again. Copies duplicate the formula, so two datarefs
 * never share one.
 */
#include "plugin/model/ExpressiveDataref.h"

#include "plugin/base/JsonTextWriter.h"
#include "plugin/base/NumericCast.h"
#include "plugin/base/SafeFormat.h"
#include "plugin/model/JsonFields.h"

// Deep copy: the copy gets its own formula, or none when the source had none.
ExpressiveDataref::ExpressiveDataref(const ExpressiveDataref& other)
    : NewDataRef(other), UseExpression(other.UseExpression),
      formulaRecord(other.formulaRecord ? std::make_unique<Formula>(*other.formulaRecord) : nullptr) {}

ExpressiveDataref& ExpressiveDataref::operator=(const ExpressiveDataref& other) {
    if (this == &other)
        return *this;
    NewDataRef::operator=(other);
    UseExpression = other.UseExpression;
    formulaRecord = other.formulaRecord ? std::make_unique<Formula>(*other.formulaRecord) : nullptr;
    return *this;
}

Formula& ExpressiveDataref::formula() {
    // Created not Global, so it is evaluated when read and never writes a result dataref of its
    // own.
    if (!formulaRecord)
        formulaRecord = std::make_unique<Formula>(false);
    return *formulaRecord;
}

bool ExpressiveDataref::isValid() const {
    if (!UseExpression)
        return NewDataRef::isValid();
    // This method is const and cannot create a formula; with the expression on, having no formula
    // or an empty expression counts as invalid.
    return formulaRecord && !formulaRecord->getExpression().empty();
}

std::string ExpressiveDataref::resolve() {
    if (!UseExpression)
        return NewDataRef::resolve();
    // getErrorText resolves the formula's datarefs again and evaluates once, returning every
    // problem it found.
    return formula().getErrorText();
}

std::string ExpressiveDataref::getValueText() {
    if (!UseExpression)
        return NewDataRef::getValueText();
    // An integer formula shows as a whole number; otherwise "%f" gives six decimals, so 2.5 shows
    // as "2.500000".
    if (formula().UseAsInteger)
        return std::to_string(getInt());
    return formatNumber(std::string("%f"), getFloat(), "%f");
}

void ExpressiveDataref::reset() {
    NewDataRef::reset();
    UseExpression = false;
    formulaRecord.reset();
}

bool ExpressiveDataref::isArray() const {
    return !UseExpression && NewDataRef::isArray();
}

bool ExpressiveDataref::isFloat() const {
    if (!UseExpression)
        return NewDataRef::isFloat();
    // Before any formula exists this reports float, the same as a fresh formula whose UseAsInteger
    // is false.
    return !(formulaRecord && formulaRecord->UseAsInteger);
}

bool ExpressiveDataref::isDualTyped() const {
    return !UseExpression && NewDataRef::isDualTyped();
}

bool ExpressiveDataref::isCustomString() const {
    return !UseExpression && NewDataRef::isCustomString();
}

bool ExpressiveDataref::isByteArray() const {
    return !UseExpression && NewDataRef::isByteArray();
}

bool ExpressiveDataref::isWritable() const {
    return !UseExpression && NewDataRef::isWritable();
}

int ExpressiveDataref::getInt() {
    if (!UseExpression)
        return NewDataRef::getInt();
    Formula& expression = formula();
    // getResult(true) evaluates here, because this formula is never Global.
    const float value = expression.getResult(true);
    if (expression.UseAsInteger)
        return saturatingInt(value);
    // A float formula's value is multiplied by the base's ScaleFactor for integer readers;
    // getFloat returns it unscaled.
    return saturatingInt(static_cast<float>(ScaleFactor) * value);
}

float ExpressiveDataref::getFloat() {
    if (!UseExpression)
        return NewDataRef::getFloat();
    Formula& expression = formula();
    const float value = expression.getResult(true);
    if (expression.UseAsInteger)
        return static_cast<float>(saturatingInt(value));
    return value;
}

DatarefValue ExpressiveDataref::getValue() {
    if (!UseExpression)
        return NewDataRef::getValue();
    Formula& expression = formula();
    const float value = expression.getResult(true);
    if (expression.UseAsInteger) {
        const int whole = saturatingInt(value);
        return {whole, static_cast<float>(whole)};
    }
    // One evaluation fills both halves: the int is scaled by ScaleFactor and the float is not.
    return {saturatingInt(static_cast<float>(ScaleFactor) * value), value};
}

std::string ExpressiveDataref::fromJson(const nlohmann::json& value) {
    reset();
    // The dataref fields come from a "Dataref" member when there is one, else from the value
    // itself.
    const nlohmann::json* dataref = json_fields::readObject(value, "Dataref");
    std::string error = NewDataRef::fromJson(dataref ? *dataref : value);
    json_fields::readFlag(value, "Use Expression", UseExpression);
    if (const nlohmann::json* record = json_fields::readObject(value, "Formula")) {
        const std::string text = formula().fromJson(*record);
        // Formula::fromJson resets to Global and may read "Global": true, so this line forces it
        // back off; otherwise the formula would stop evaluating on read and would write a result
        // dataref.
        formula().Global = false;
        // The formula's errors follow on a line of their own.
        if (!text.empty())
            error += "\n" + text;
    }
    return error;
}

nlohmann::json ExpressiveDataref::toJson() {
    nlohmann::json record;
    record["Dataref"] = NewDataRef::toJson();
    record["Use Expression"] = UseExpression;
    // A formula kept while UseExpression is off is not saved, so it is lost after a reload.
    if (UseExpression)
        record["Formula"] = formula().toJson();
    return record;
}

void ExpressiveDataref::writeText(JsonTextWriter& writer) {
    writer.beginObject();
    writer.key("Dataref");
    NewDataRef::writeText(writer);
    if (UseExpression) {
        writer.key("Formula");
        formula().writeText(writer);
    }
    // Written after "Formula" so the keys stay in byte order.
    writer.member("Use Expression", UseExpression);
    writer.endObject();
}
