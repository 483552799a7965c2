// The one reading entry point: ReadA2LFile and ReadA2LBuffer open the main
// source in a source manager, run the tree builder over it into the caller's
// root, and report success only when the stream ended with every block closed
// (a failure carries the reason and its position).
#include "syntax/reader.h"

#include "io/source_manager.h"
#include "syntax/tree_builder.h"
#include "varnel/base.h"

namespace {
A2LReadResult Read(ToFileCaching* source, bool opened, ToA2LTTRoot* root, ToLogFile* notes, ReadPath how,
                   ModuleNotes modules) {
  A2LReadResult r;
  if (!opened || !source->Start()) {
    r.status = A2L_E_SOURCE;
    r.message = "cannot open or read the source";
    return r;
  }
  ToA2LParserTT parser(source, root);
  parser.SetNoteLog(notes);
  if (how == ReadPath::TokenPathOnly) parser.UseTokenPathOnly();
  if (modules == ModuleNotes::Skip) parser.SkipModuleNotes();
  const bool parsed = parser.Parse();
  // A source that shrank while it was read ends the stream early; what was
  // read of it is not the file.
  if (source->ReadFailed()) {
    r.status = A2L_E_SOURCE;
    r.message = "a source could not be read whole";
    return r;
  }
  if (parsed) return r;
  r.status = A2L_E_PARSE;
  r.message = parser.ErrorReason() ? parser.ErrorReason() : "syntax error";
  r.noDescriptor = parser.ErrorReason() == kNoDescriptorReason;
  r.positionKnown = parser.DescribePosition(parser.ErrorPosition(), &r.fileName, &r.line);
  return r;
}

template <typename OpenSource>
A2LReadResult ReadGuarded(ToA2LTTRoot* root, ToLogFile* notes, ReadPath how, ModuleNotes modules, OpenSource open) {
  try {
    ToFileCaching source;
    return Read(&source, open(source), root, notes, how, modules);
  } catch (...) {
    A2LReadResult r;
    r.status = A2L_E_PARSE;
    r.message = "out of memory";
    return r;
  }
}
}  // namespace

A2LReadResult ReadA2LFile(const char* path, ToA2LTTRoot* root, ToLogFile* notes, ReadPath how, ModuleNotes modules) {
  return ReadGuarded(root, notes, how, modules, [path](ToFileCaching& source) { return source.OpenFile(path); });
}

A2LReadResult ReadA2LBuffer(const char* data, size_t size, ToA2LTTRoot* root, ToLogFile* notes, ReadPath how,
                            ModuleNotes modules) {
  return ReadGuarded(root, notes, how, modules, [data, size](ToFileCaching& source) { return source.OpenBuffer(data, size); });
}
