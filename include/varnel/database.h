/* varnel public interface: the database, the host's entry point.
 *
 *   IfcA2L_Database* db = A2LQueryDatabase();
 *   db->GetConfig()->SetFileName("ecu.a2l");
 *   if (db->Load() == A2L_OK) {
 *     IfcA2L_ECU* ecu = db->OpenModule("ECU");
 *     ...
 *     if (ecu) ecu->Release();
 *   }
 *   db->Release();
 *
 * The database owns the syntax tree of the loaded file: every object and text
 * obtained from it is released (or no longer used) before its last Release.
 * A second Load replaces the tree, so objects obtained before it are released
 * first as well.
 * This header compiles as plain C++11. */
#ifndef VARNEL_DATABASE_H
#define VARNEL_DATABASE_H

#include "base.h"
#include "node.h"

#ifdef __cplusplus

class IfcA2L_ECU;
class IfcA2L_ObjectEnumerator2;

/* Configuration of a database; embedded in it, not reference counted. */
class IfcA2L_DBCfg {
 public:
  virtual void SetFileName(const char* path) = 0;                 // slot 0: A2L file path (also names the log)
  virtual void Reserved1() = 0;                                   // slot 1
  virtual void Reserved2() = 0;                                   // slot 2
  virtual void SetReaderConfigFile(const char* path) = 0;         // slot 3: null or "" selects the default path
  virtual void SetModuleRequired(int32_t required) = 0;           // slot 4: Load fails without MODULE (default 1)
  virtual void SetMemoryBuffer(const char* data, uint32_t size) = 0;  // slot 5: A2L text in memory, not copied

 protected:
  ~IfcA2L_DBCfg() {}
};

/* "IA2L_Database". */
class IfcA2L_Database : public IfcA2L_Base {
 public:
  virtual IfcA2L_DBCfg* GetConfig() = 0;                          // slot 4
  virtual int32_t Load() = 0;                                     // slot 5
  virtual IfcA2L_ObjectEnumerator2* CreateModuleEnumerator() = 0; // slot 6
  virtual IfcA2L_ECU* OpenModule(const char* name) = 0;           // slot 7
  virtual void* Reserved1() = 0;                                  // slot 8
  virtual void* Reserved2() = 0;                                  // slot 9
  virtual IfcA2LNode* GetRootNode() = 0;                          // slot 10

 protected:
  ~IfcA2L_Database() {}
};

/* A new database with count 1, owned by the caller; null when memory is
 * exhausted. */
VARNEL_API IfcA2L_Database* A2LQueryDatabase();

#endif /* __cplusplus */

#endif /* VARNEL_DATABASE_H */
