// Output of the varnel command: one document per command, written either as
// JSON or as indented text.
//
// Every command builds its answer as an ordered JSON value and hands it to
// Emit(); the text form is rendered from the same value, so both forms always
// carry the same facts. Texts taken from A2L files are passed through Utf8()
// first (encoding.h): files in latin-1 or GBK are common, and every document
// is UTF-8.
#ifndef VARNEL_CLI_OUTPUT_H
#define VARNEL_CLI_OUTPUT_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "encoding.h"

namespace varnel_cli {

using Json = nlohmann::ordered_json;

// A text of the library as a JSON value: null for a null pointer.
Json Text(const char* text);

// "0x" and at least one hexadecimal digit (upper case).
std::string Hex(uint64_t value);

// Writes the document: pretty-printed JSON, or the text rendering.
void Emit(const Json& document, bool json, std::ostream& out);

// The text rendering alone (keys as labels, nested values indented).
void RenderText(const Json& document, std::ostream& out);

}  // namespace varnel_cli

#endif
