#include "syntax/reader.h"

#include "io/source_manager.h"
#include "syntax/tree_builder.h"
#include "varnel/base.h"

namespace {
A2LReadResult Read(ToFileCaching* source, bool opened, ToA2LTTRoot* root) {
  A2LReadResult r;
  if (!opened || !source->Start()) {
    r.status = A2L_E_SOURCE;
    r.message = "cannot open or read the source";
    return r;
  }
  ToA2LParserTT parser(source, root);
  if (parser.Parse()) return r;
  r.status = A2L_E_PARSE;
  r.message = parser.ErrorReason() ? parser.ErrorReason() : "syntax error";
  r.positionKnown = parser.DescribePosition(parser.CurrentToken().start, &r.fileName, &r.line);
  return r;
}
}  // namespace

A2LReadResult ReadA2LFile(const char* path, ToA2LTTRoot* root) {
  try {
    ToFileCaching source;
    return Read(&source, source.OpenFile(path), root);
  } catch (...) {
    A2LReadResult r;
    r.status = A2L_E_PARSE;
    r.message = "out of memory";
    return r;
  }
}

A2LReadResult ReadA2LBuffer(const char* data, size_t size, ToA2LTTRoot* root) {
  try {
    ToFileCaching source;
    return Read(&source, source.OpenBuffer(data, size), root);
  } catch (...) {
    A2LReadResult r;
    r.status = A2L_E_PARSE;
    r.message = "out of memory";
    return r;
  }
}
