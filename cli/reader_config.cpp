// --config CFG: a reader configuration that does not parse is a usage error,
// not a file the library would silently pass over.
#include "commands.h"
#include "locator.h"

namespace varnel_cli {

CLI::Validator ReaderConfigFile() {
  return CLI::Validator(
      [](std::string& path) -> std::string {
        Input input;
        if (!input.Open(path)) return path + ": " + input.reason();
        // Read as A2L text of its own, without the need for a MODULE.
        Ref<IfcA2L_Database> db(A2LQueryDatabase());
        if (!db) return "out of memory";
        input.Configure(db->GetConfig());
        db->GetConfig()->SetModuleRequired(0);
        const int32_t result = db->Load();
        if (result != A2L_OK) return "the reader configuration does not parse: " + DescribeLoadError(input, result).Text();
        SourceLocator locator;
        locator.Scan(input);
        if (const SourceLocation& fault = locator.faultLocation; fault.file)
          return "the reader configuration does not parse: " +
                 LoadError{*fault.file, fault.line, locator.faultMessage}.Text();
        return {};
      },
      "CFG", "ReaderConfigFile");
}

}  // namespace varnel_cli
