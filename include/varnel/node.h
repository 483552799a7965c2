/* varnel public interface: syntax tree nodes.
 *
 * The database hands out the root of its syntax tree (IfcA2L_Database::
 * GetRootNode) so that hosts can walk the tree themselves. Nodes are owned by
 * the database and are not reference counted. */
#ifndef VARNEL_NODE_H
#define VARNEL_NODE_H

#include "base.h"

#ifdef __cplusplus

enum TA2LNodeKind {
  e_LUnknown = 0,
  e_LLiteral = 1,    /* quoted string, text without the quotes */
  e_LIdentifier = 2, /* token starting with A-Z, a-z or '_' */
  e_LData = 3,       /* any other token: numbers, hex numbers, symbols */
  e_LBlock = 4,      /* /begin NAME ... /end NAME, text is NAME */
  e_LBlob = 5        /* raw text of an A2ML section, text is "A2ML" */
};

class IfcA2LNode {
 public:
  virtual IfcA2LNode* GetParent() = 0;                                                    // slot 0
  virtual IfcA2LNode* Query(const char* path) = 0;                                        // slot 1
  virtual IfcA2LNode* GetItem(uint32_t index) = 0;                                        // slot 2
  virtual IfcA2LNode* GetKeywordItem(const char* keyword, uint32_t occurrence, uint32_t offset) = 0;  // slot 3
  virtual IfcA2LNode* FindBlock(const char* name, uint32_t occurrence) = 0;               // slot 4
  virtual IfcA2LNode* FindNamedBlock(const char* name, const char* key) = 0;              // slot 5
  virtual IfcA2LNode* GetSibling(uint32_t offset) = 0;                                    // slot 6
  virtual IfcA2LNode* FindSibling(const char* text, int32_t occurrence) = 0;              // slot 7
  virtual int32_t GetKind() = 0;                                                          // slot 8
  virtual const char* GetText() = 0;                                                      // slot 9
  virtual bool GetUInt(uint32_t* value) = 0;                                              // slot 10
  virtual bool GetInt(int32_t* value) = 0;                                                // slot 11
  virtual bool GetDouble(double* value) = 0;                                              // slot 12
  virtual uint32_t CountBlocks(const char* name) = 0;                                     // slot 13
  virtual void GetBlocks(const char* name, IfcA2LNode** blocks, uint32_t capacity) = 0;   // slot 14
  virtual uint32_t CountKeywords(const char* text) = 0;                                   // slot 15

 protected:
  ~IfcA2LNode() {}
};

#endif /* __cplusplus */

#endif /* VARNEL_NODE_H */
