#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

namespace oq {

class EditBox;
class EditorDialog;

// Room for a field text made from a number, with its NUL.
constexpr int32_t kNumberFieldTextSize = 64;

// The one reader of every number field. The whole text is one number: an optional sign ('+', or a
// minus as IsMinusSign knows it), digits with at most one decimal point or comma, and an optional
// exponent (e or E, a sign, digits) as the program writes large values. Group separators, a second
// separator, white space or any other character make the text no number. An empty text is none.
[[nodiscard]] bool ReadFieldFloat(const char *text, float *value);
// As ReadFieldFloat without separator or exponent; none outside the signed 32-bit range.
[[nodiscard]] bool ReadFieldInteger(const char *text, int32_t *value);

// The field's number, or the default when the text is empty or no number.
float ReadNumberField(const char *text, float defaultValue);
int32_t ReadIntegerField(const char *text, int32_t defaultValue);

// Whether a text that is not empty can be no number (for the float reader).
bool HoldsNoNumber(const char *text);

// Whether OK may take the field: it is empty or holds one number, and it took every character typed.
bool NumberFieldReadable(const EditBox &field);
// A number field with the values its OK takes (an empty text stands for the field's default and
// is always taken); the unit, when not null, follows the numbers in what the user is told.
struct NumberFieldRange
{
    EditBox *field = nullptr;
    float minimum = -std::numeric_limits<float>::infinity();
    float maximum = std::numeric_limits<float>::infinity();
    const char *unit = nullptr;
};

// Before a dialog's OK takes its number fields: true when each is readable and within its range.
// Otherwise the user is told what the first other field holds, the focus goes to it with its text as
// it stands, and the answer is false: OK takes nothing.
[[nodiscard]] bool NumberFieldsReadable(EditorDialog *dialog, const NumberFieldRange *fields, size_t count);
[[nodiscard]] inline bool NumberFieldsReadable(EditorDialog *dialog, std::initializer_list<NumberFieldRange> fields)
{
    return NumberFieldsReadable(dialog, fields.begin(), fields.size());
}
// The same for fields that take any number they read.
[[nodiscard]] bool NumberFieldsReadable(EditorDialog *dialog, EditBox *const *fields, size_t count);
[[nodiscard]] inline bool NumberFieldsReadable(EditorDialog *dialog, std::initializer_list<EditBox *> fields)
{
    return NumberFieldsReadable(dialog, fields.begin(), fields.size());
}

// The one way a dialog refuses what a field holds: the user is told the message, the focus goes to
// the field with its text as it stands, and the answer is false (OK takes nothing).
[[nodiscard]] bool RefuseField(EditorDialog *dialog, EditBox *field, const std::string &message);
// Whether the field took every character typed; otherwise it is told (RefuseField) and the mark goes,
// so that a second OK takes what the field holds.
[[nodiscard]] bool FieldTookTyping(EditorDialog *dialog, EditBox *field);
// What the user is told of a field text outside the values OK takes, the bounds as the field shows
// them and the unit after the maximum (none when null).
std::string OutsideRangeMessage(const char *text, const char *minimum, const char *maximum, const char *unit);

// A number as a field shows it: a whole number in the 32-bit range in plain digits, any other
// value as FloatToText writes it; at most kNumberFieldTextSize - 1 characters.
void WriteNumberFieldText(float value, char *text);

}  // namespace oq
