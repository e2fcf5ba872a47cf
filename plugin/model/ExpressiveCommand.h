#pragma once
#include "plugin/model/CompiledExpression.h"
#include "plugin/model/FormulaVariable.h"
#include "plugin/model/NewDataRef.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class JsonTextWriter;

// A named expression that a key runs like a command: a press evaluates it over its variables
// and writes the value to the result dataref and that dataref's slaves. Besides its own
// variables the expression sees "qnt_key_down" (1 on a press, 0 on a release),
// "qnt_number_buffer_length" and "qnt_number_buffer_value" (the numeric entry buffer).
class ExpressiveCommand {
  public:
    ExpressiveCommand() = default;

    // Evaluates for a press (true) or a release (false), noting a Dual Trigger press in the
    // key-down latch (the editor's Try; a dial's rotation step releases at once). Returns the status text (""
    // when all went well, else lines each starting with "\n").
    std::string evaluate(bool keyDown);
    // The same, leaving the latch alone: for a press of a key, button or Stream Deck control,
    // whose own record keeps a copy of the command and runs its release half.
    std::string evaluateHalf(bool keyDown);
    // A Dual Trigger command whose Try ran and whose release has not: its release now, once.
    void releaseTry();
    // fingerprint := MD5 of the compact JSON text of the command.
    void updateFingerprint();
    // Every field empty or false; the fingerprint and the prepared expression stay.
    void reset();
    void stripComments();

    std::string fromJson(const nlohmann::json& value);
    nlohmann::json toJson();
    // The same record straight as text.
    void writeText(JsonTextWriter& writer);

    const std::string& getExpression() const { return Expression; }
    // Sets the expression as written and rebuilds the prepared expression.
    void setExpression(const std::string& text);
    const std::string& getPreparedExpression() const { return preparedExpression; }
    std::size_t getCompileCount() const;

    // ROUND(x): x rounded to the nearest integer, halves away from zero.
    static double roundCallback(CMathParser* parser, const double* arguments, int count);

    std::string Name;
    std::string statusText;
    std::vector<FormulaVariable> variables;
    NewDataRef resultDataref;
    std::string Comments;
    std::string fingerprint; // 32 lowercase hexadecimal digits
    bool DualTrigger = false;
    // A Dual Trigger command ran for the editor's Try and not yet for its release. Presses keep
    // theirs in their own records instead.
    bool keyDownLatch = false;
    bool AllowNumberBufferInput = false;
    // The editor's state: the one command whose details it shows, and a "Test" press whose
    // release is still due (on a frame after tryFrame).
    bool selectedInEditor = false;
    bool tryPressed = false;
    int tryFrame = 0;

  private:
    bool runExpression(bool keyDown, float& value);
    void writeResult(float value);

    std::string Expression;
    std::string preparedExpression;
    CompiledExpressionSlot compiledExpression;
};
