#include "editor/dialogs/NumberField.h"

#include "base/TextUtils.h"
#include "editor/dialogs/EditorDialog.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/WindowSystem.h"
#include "kettric/KettricLiterals.h"

#include <cmath>
#include <cstring>
#include <string>

namespace oq {

namespace {

// Room for the plain form of a field's number; a longer text is no number.
constexpr size_t kPlainNumberSize = 96;

bool IsDigit(uint32_t c) { return c >= '0' && c <= '9'; }

// A field's number in plain ASCII ("12.5e3", no sign), as the Kettric literal readers take it.
struct PlainNumber
{
    std::string digits;
    bool negative = false;
    bool fraction = false;  // a separator or an exponent stood in the text
};

// Reads the digits from *p on into the plain number; their count.
int32_t CopyDigits(const char **p, std::string *plain)
{
    int32_t count = 0;
    while (IsDigit(static_cast<unsigned char>(**p)))
    {
        plain->push_back(**p);
        ++*p;
        ++count;
    }
    return count;
}

// The sign at *p, skipped; the next code point stays.
void SkipSign(const char **p, bool *negative)
{
    uint32_t c = 0;
    int32_t size = DecodeUtf8(*p, &c);
    if (c != '+' && !IsMinusSign(c)) return;
    *negative = c != '+';
    *p += size;
}

// The whole text as one number in plain form; false when it is none.
bool ScanFieldNumber(const char *text, PlainNumber *number)
{
    if (text == nullptr) return false;
    const char *p = text;
    SkipSign(&p, &number->negative);
    std::string &plain = number->digits;
    int32_t whole = CopyDigits(&p, &plain);
    int32_t part = 0;
    if (*p == '.' || *p == ',')
    {
        number->fraction = true;
        plain.push_back('.');
        ++p;
        part = CopyDigits(&p, &plain);
    }
    if (whole + part == 0) return false;
    if (whole == 0) plain.insert(plain.begin(), '0');
    if (plain.back() == '.') plain.pop_back();
    if (*p == 'e' || *p == 'E')
    {
        number->fraction = true;
        plain.push_back('e');
        ++p;
        bool negative = false;
        if (*p == '+' || *p == '-') negative = *p++ == '-';
        if (negative) plain.push_back('-');
        if (CopyDigits(&p, &plain) <= 0) return false;
    }
    return *p == 0 && plain.size() < kPlainNumberSize;
}

// What the user is told of a field text that is not one number.
std::string NoNumberMessage(const EditBox &field)
{
    return "\u201C" + std::string(field.text.GetText()) +
           "\u201D is not one number; nothing was changed.\nType digits with at most one decimal point or comma, "
           "without group separators.";
}

// A number as the messages show it.
std::string NumberText(float value)
{
    char text[kNumberFieldTextSize];
    WriteNumberFieldText(value, text);
    return text;
}

// Whether the field's number lies within the range (an empty field reads as no number: taken).
bool WithinRange(const EditBox &field, const NumberFieldRange &range)
{
    float value = 0.0F;
    if (!ReadFieldFloat(field.text.GetText(), &value)) return true;
    return value >= range.minimum && value <= range.maximum;
}

}  // namespace

bool RefuseField(EditorDialog *dialog, EditBox *field, const std::string &message)
{
    ReportToUser(message.c_str());
    if (dialog != nullptr && field != nullptr) dialog->FocusField(field);
    return false;
}

bool FieldTookTyping(EditorDialog *dialog, EditBox *field)
{
    if (field == nullptr || !field->refusedTyping) return true;
    // Told once: a second OK takes what the field holds, when it reads.
    field->refusedTyping = false;
    return RefuseField(dialog, field,
                       "The field did not take everything typed: it holds \u201C" + std::string(field->text.GetText()) +
                           "\u201D.\nNothing was changed; check the number and press OK again.");
}

std::string OutsideRangeMessage(const char *text, const char *minimum, const char *maximum, const char *unit)
{
    std::string range = std::string(minimum) + " to " + maximum;
    // A percent or degree sign follows its number; other units stand apart.
    const bool joined = unit != nullptr && (std::strcmp(unit, "%") == 0 || std::strcmp(unit, "\xC2\xB0") == 0);
    if (unit != nullptr) range.append(joined ? "" : " ").append(unit);
    return "\u201C" + std::string(text) + "\u201D is outside the range " + range +
           "; nothing was changed.\nType a number within the range.";
}

bool ReadFieldFloat(const char *text, float *value)
{
    PlainNumber number;
    if (!ScanFieldNumber(text, &number)) return false;
    int32_t length = 0;
    float read = 0.0F;
    if (ParseKettricFloatLiteral(number.digits.c_str(), &length, &read) != 0 || size_t(length) != number.digits.size())
        return false;
    if (!std::isfinite(read)) return false;
    *value = number.negative ? -read : read;
    return true;
}

bool ReadFieldInteger(const char *text, int32_t *value)
{
    PlainNumber number;
    if (!ScanFieldNumber(text, &number) || number.fraction) return false;
    int64_t read = 0;
    for (char digit : number.digits)
    {
        read = read * 10 + (digit - '0');
        if (read > 2147483648LL) return false;
    }
    if (number.negative) read = -read;
    if (read > 2147483647LL) return false;
    *value = int32_t(read);
    return true;
}

float ReadNumberField(const char *text, float defaultValue)
{
    float value = 0.0F;
    return ReadFieldFloat(text, &value) ? value : defaultValue;
}

int32_t ReadIntegerField(const char *text, int32_t defaultValue)
{
    int32_t value = 0;
    return ReadFieldInteger(text, &value) ? value : defaultValue;
}

bool HoldsNoNumber(const char *text)
{
    float value = 0.0F;
    return text != nullptr && *text != 0 && !ReadFieldFloat(text, &value);
}

bool NumberFieldReadable(const EditBox &field) { return !field.refusedTyping && !HoldsNoNumber(field.text.GetText()); }

bool NumberFieldsReadable(EditorDialog *dialog, const NumberFieldRange *fields, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        EditBox *field = fields[i].field;
        if (field == nullptr) continue;
        if (!FieldTookTyping(dialog, field)) return false;
        if (HoldsNoNumber(field->text.GetText())) return RefuseField(dialog, field, NoNumberMessage(*field));
        if (!WithinRange(*field, fields[i]))
        {
            const NumberFieldRange &range = fields[i];
            return RefuseField(dialog, field,
                               OutsideRangeMessage(field->text.GetText(), NumberText(range.minimum).c_str(),
                                                   NumberText(range.maximum).c_str(), range.unit));
        }
    }
    return true;
}

bool NumberFieldsReadable(EditorDialog *dialog, EditBox *const *fields, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (!NumberFieldsReadable(dialog, {NumberFieldRange{fields[i]}})) return false;
    }
    return true;
}

void WriteNumberFieldText(float value, char *text)
{
    if (std::isfinite(value) && value == std::floor(value) && value >= -2147483648.0F && value < 2147483648.0F)
    {
        Int32ToText(int32_t(value), text, kNumberFieldTextSize - 1);
        return;
    }
    FloatToText(value, text, kNumberFieldTextSize - 1);
}

}  // namespace oq
