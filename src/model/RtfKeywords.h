#pragma once

#include <QString>
#include <optional>
#include <string_view>

// The vocabulary of RTF that the text reader needs: which destinations carry no body text,
// which control words stand for a character, and the lexical classes of bytes.
namespace RtfKeywords {
// Tables, metadata, pictures, page furniture and notes.
bool isSkippedDestination(std::string_view word);
// \par, \sect and \page end a paragraph.
bool endsParagraph(std::string_view word);
// The character a word such as \tab or \emdash stands for.
std::optional<char16_t> characterForWord(std::string_view word);

// The value of a hexadecimal digit, -1 for any other byte.
int hexValue(char ch);
bool isLetter(char ch);
bool isDigit(char ch);

// Unpaired UTF-16 surrogates (a \u pair cut short) would make the text invalid: each
// becomes U+FFFD.
void replaceLoneSurrogates(QString &text);
} // namespace RtfKeywords
