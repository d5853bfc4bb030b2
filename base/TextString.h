#pragma once

#include <cstdint>
#include <cstring>

namespace oq {

// Owning UTF-8 string: texts of up to 15 bytes live in the object, longer ones in a heap block.
// The length counts the terminating NUL (1 for the empty string).
class TextString
{
public:
    static constexpr int32_t kLocalBufferSize = 16;

    TextString() { SetEmpty(); }
    TextString(const TextString &string);
    TextString(TextString &&string) noexcept { TakeText(string); }
    TextString(const char *text);
    // The first n bytes of the text, fewer when a NUL comes earlier.
    TextString(const char *text, int32_t n);
    TextString(const char16_t *text);
    // The concatenation of two texts.
    TextString(const char *text1, const char *text2);
    explicit TextString(int32_t value);
    explicit TextString(int64_t value);
    explicit TextString(float value);
    // The text followed by the value's decimal text.
    TextString(int32_t value, const char *text);
    TextString(int64_t value, const char *text);

    ~TextString() { ReleaseBlock(); }

    TextString &operator=(const TextString &string)
    {
        Assign(string);
        return *this;
    }

    TextString &operator=(TextString &&string) noexcept
    {
        MoveAssign(string);
        return *this;
    }

    TextString &operator=(const char *text)
    {
        SetText(text);
        return *this;
    }

    operator const char *() const { return textPointer; }
    const char *GetText() const { return textPointer; }
    // Writable text, for filling the bytes that ResizeBuffer and SetLength leave open.
    char *GetBuffer() { return textPointer; }

    // Bytes of the text without the NUL.
    int32_t GetLength() const { return textLength - 1; }
    // Bytes of the text with the NUL.
    int32_t GetTextSize() const { return textLength; }
    int32_t GetCapacity() const { return textCapacity; }
    bool IsEmpty() const { return textLength <= 1; }

    // Sets the length (NUL included) to n with exact-fit room; the old text is not kept.
    void ResizeBuffer(int32_t n);

    void SetText(const char *text);
    void SetTextMax(const char *text, int32_t n);
    void Assign(const TextString &string);
    void MoveAssign(TextString &string);
    void Purge();
    void SetInt32(int32_t value);
    void SetInt64(int64_t value);
    void SetFloat(float value);

    void AppendString(const TextString &string);
    void AppendText(const char *text);
    void AppendTextMax(const char *text, int32_t n);
    void AppendChar(char c);
    void AppendInt32(int32_t value);
    void AppendInt(int32_t value) { AppendInt32(value); }
    void AppendInt64(int64_t value);

    // Keeps the first count bytes (count excludes the NUL); new bytes past the old end are left to fill.
    void SetLength(int32_t count);
    void Insert(int32_t position, const char *source, int32_t count);
    void Erase(int32_t position, int32_t count);

    void ToLowerCase();
    void ToUpperCase();
    void ReplaceChar(char oldChar, char newChar);

    // Rewrites the text with backslash escapes; mode 0 for the font compiler, mode 1 for the editor.
    void EscapeText(int32_t mode);
    // Rewrites the text with XML character references; the result is well-formed XML character data.
    void EscapeXml();

    // A string of count bytes that hold no NUL (a token of a parsed text): no search for its end.
    static TextString FromBytes(const char *bytes, int32_t count)
    {
        TextString string;
        if (count < kLocalBufferSize)
        {
            std::memcpy(string.localBuffer, bytes, size_t(count));
            string.localBuffer[count] = 0;
            string.textLength = count + 1;
        }
        else
        {
            string.SetTextMax(bytes, count);
        }
        return string;
    }

    // Sets count empty strings to the texts of the given lengths (without NUL; no NUL inside), as
    // SetLength and a copy of the bytes would; the 64-byte heap texts among them are taken from
    // the text block pool under one lock.
    static void SetTexts(TextString *strings, const char *const *texts, const int32_t *lengths, int32_t count);
    // Empties count strings, the last first, as their destructors would; their 64-byte heap texts go
    // back to the text block pool under one lock.
    static void PurgeTexts(TextString *strings, int32_t count);

    // Write the escaped form of length bytes of text and a NUL into output; a null output only
    // measures. Return the escaped size without the NUL; changed tells whether any byte differs.
    static int64_t WriteEscapedText(const char *text, int32_t length, int32_t mode, char *output, bool *changed);
    static int64_t WriteEscapedXml(const char *text, int32_t length, char *output, bool *changed);

private:
    bool IsLocal() const { return textPointer == localBuffer; }
    bool LiesInBuffer(const char *text) const;
    // Empty, in the local buffer (the state of a new string).
    void SetEmpty()
    {
        textLength = 1;
        textCapacity = kLocalBufferSize;
        textPointer = localBuffer;
        localBuffer[0] = 0;
    }
    void ReleaseBlock()
    {
        if (!IsLocal()) ReleaseHeapText();
    }
    void ReleaseHeapText();
    // Takes the other string's text into this empty one (a copy of a local buffer), leaving it empty.
    void TakeText(TextString &string)
    {
        textLength = string.textLength;
        if (string.IsLocal())
        {
            textCapacity = kLocalBufferSize;
            textPointer = localBuffer;
            std::memcpy(localBuffer, string.localBuffer, kLocalBufferSize);
        }
        else
        {
            textCapacity = string.textCapacity;
            textPointer = string.textPointer;
        }
        string.SetEmpty();
    }
    void ProvideExactFit(int32_t n, int32_t keep);
    int64_t GetGrowthCapacity(int64_t n) const;
    void Grow(int64_t n);
    void ProvideNumberRoom();
    void AppendBytes(const char *bytes, int32_t count);
    char *StartRewrite(int64_t sum, char *scratch);
    void FinishRewrite(char *output, int64_t sum);

    int32_t textLength;
    int32_t textCapacity;
    char *textPointer;
    char localBuffer[kLocalBufferSize];
};

}  // namespace oq
