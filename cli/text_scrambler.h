// varnel scramble --texts: neutral descriptive texts in a file the library's
// writer wrote (the scrambler's output).
//
// The file is loaded once to decide, through the node interface, which of its
// literal nodes are descriptive texts: the long identifier of the objects that
// have one (MEASUREMENT, CHARACTERISTIC, ..., MODULE, PROJECT), the comment of
// HEADER, MOD_PAR and MOD_COMMON, and every text of an annotation (its label,
// origin and ANNOTATION_TEXT). Formats, units, formulas, the value texts of
// conversion tables, version strings and everything inside IF_DATA stay.
// Then the file is copied in one pass that counts its quoted strings in the
// same order (block names and the raw A2ML section are no literals) and
// writes "text_N" in place of the chosen ones, N counting the replaced texts
// from 0.
#ifndef VARNEL_CLI_TEXT_SCRAMBLER_H
#define VARNEL_CLI_TEXT_SCRAMBLER_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <varnel/varnel.h>

namespace varnel_cli {

// For each literal node below root, in file order, whether it is a
// descriptive text.
std::vector<bool> DescriptiveTexts(IfcA2LNode* root);

// Copies the writer's text from in to out with the content of the quoted
// strings chosen by descriptive (one entry per literal, in file order)
// replaced by "text_N". False when reading or writing fails or when the
// quoted strings of the text do not match the entries one to one. *replaced
// counts the replaced texts.
bool ReplaceTexts(std::FILE* in, std::FILE* out, const std::vector<bool>& descriptive, uint64_t* replaced);

// Writes output: the file scrambled (written by the library) with neutral
// descriptive texts. A regular output is written into a temporary file
// beside it that is renamed over it once complete; after a failure (false)
// output holds what it held before.
bool WriteNeutralTexts(const std::string& scrambled, const std::string& output, uint64_t* replaced);

}  // namespace varnel_cli

#endif
