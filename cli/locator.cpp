#include "locator.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace varnel_cli {

namespace {

constexpr uint32_t kMaxIncludeDepth = 64;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '\0'; }

std::string Key(std::string_view module, std::string_view keyword, std::string_view name) {
  std::string key;
  key.reserve(module.size() + keyword.size() + name.size() + 2);
  key.append(module).append(1, '\0').append(keyword).append(1, '\0').append(name);
  return key;
}

// One token of the text: its contents (quotes removed) and line.
struct Lexeme {
  std::string_view text;
  uint32_t line = 0;
  bool quoted = false;
};

class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  // The next token; false at the end of the text. Escapes are honoured
  // unless raw (the file name of an /include).
  bool Next(Lexeme& lexeme, bool raw = false) {
    for (;;) {
      while (pos_ < text_.size() && IsSpace(text_[pos_])) Advance();
      if (pos_ >= text_.size()) return false;
      if (text_[pos_] == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
        // The '*' that opens the comment may also close it: "/*/" is complete.
        size_t search = pos_ + 1;
        for (;;) {
          const size_t star = text_.find('*', search);
          if (star == std::string_view::npos) {
            pos_ = text_.size();  // an open comment swallows the rest
            return false;
          }
          if (star + 1 < text_.size() && text_[star + 1] == '/') {
            while (pos_ < star + 2) Advance();
            break;
          }
          search = star + 1;
        }
        continue;
      }
      if (text_[pos_] == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') Advance();
        continue;
      }
      break;
    }
    lexeme.line = line_;
    if (text_[pos_] == '"') {
      Advance();
      const size_t start = pos_;
      while (pos_ < text_.size()) {
        if (text_[pos_] == '"') {
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
            Advance();
            Advance();
            continue;
          }
          break;
        }
        if (!raw && text_[pos_] == '\\' && pos_ + 1 < text_.size()) Advance();
        Advance();
      }
      lexeme.text = text_.substr(start, pos_ - start);
      lexeme.quoted = true;
      if (pos_ < text_.size()) Advance();  // closing quote
      return true;
    }
    const size_t start = pos_;
    while (pos_ < text_.size() && !IsSpace(text_[pos_]) && text_[pos_] != '"') {
      if (text_[pos_] == '/' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == '*' || text_[pos_ + 1] == '/') &&
          pos_ > start)
        break;
      if (!raw && text_[pos_] == '\\' && pos_ + 1 < text_.size()) Advance();
      Advance();
    }
    lexeme.text = text_.substr(start, pos_ - start);
    lexeme.quoted = false;
    return true;
  }

 private:
  void Advance() {
    if (text_[pos_] == '\n') ++line_;
    ++pos_;
  }

  std::string_view text_;
  size_t pos_ = 0;
  uint32_t line_ = 1;
};

}  // namespace

bool SourceLocator::Scan(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  files_.push_back(std::make_unique<std::string>(path));
  contents_.push_back(std::make_unique<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  ScanText(0, 0);
  // Blocks left open at the end of the text end there.
  while (!open_.empty()) {
    BlockRecord& block = blocks_[open_.back().second];
    block.end = tokens_.size();
    open_.pop_back();
  }
  return true;
}

void SourceLocator::ScanText(uint32_t file, uint32_t depth) {
  Lexer lexer(*contents_[file]);
  Lexeme lexeme;
  const auto fault = [&](uint32_t line, std::string message) {
    if (faultMessage.empty()) {
      faultLocation = SourceLocation{files_[file].get(), line};
      faultMessage = std::move(message);
    }
  };
  while (faultMessage.empty() && lexer.Next(lexeme)) {
    const std::string_view text = lexeme.text;
    if (!lexeme.quoted && text == "/begin") {
      Lexeme keyword;
      if (!lexer.Next(keyword)) return;
      // The A2ML section of a module is raw text for the reader.
      if (keyword.text == "A2ML" && open_.size() == 2 && open_.back().first == "MODULE") {
        int level = 1;
        Lexeme inner;
        while (level > 0 && lexer.Next(inner)) {
          if (inner.quoted) continue;
          if (inner.text == "/begin") ++level;
          else if (inner.text == "/end") --level;
        }
        lexer.Next(inner);  // the name after the closing /end
        continue;
      }
      // Blocks are indexed under the module that holds them.
      for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if (it->first == "MODULE") {
          const BlockRecord& module = blocks_[it->second];
          currentModule_ = module.first < tokens_.size() ? tokens_[module.first].text : std::string_view();
          break;
        }
      }
      if (open_.empty() || std::none_of(open_.begin(), open_.end(), [](const auto& o) { return o.first == "MODULE"; }))
        currentModule_ = {};
      blocks_.push_back(BlockRecord{tokens_.size(), 0, keyword.line, file, std::string(currentModule_),
                                    std::string(keyword.text)});
      open_.emplace_back(blocks_.back().keyword, blocks_.size() - 1);
    } else if (!lexeme.quoted && text == "/end") {
      Lexeme name;
      if (!lexer.Next(name)) return;
      if (open_.empty() || open_.back().first != name.text) {
        std::string message = "/end " + std::string(name.text);
        if (open_.empty()) {
          message += " closes no block";
        } else {
          const BlockRecord& top = blocks_[open_.back().second];
          message += " does not close /begin " + std::string(open_.back().first) + " of line " + std::to_string(top.line);
          if (top.file != file) message += " of " + *files_[top.file];
        }
        fault(name.line, message);
        return;
      }
      BlockRecord& block = blocks_[open_.back().second];
      block.end = tokens_.size();
      const std::string_view blockName = block.first < tokens_.size() ? tokens_[block.first].text : std::string_view();
      index_[Key(block.module, block.keyword, blockName)].push_back(open_.back().second);
      open_.pop_back();
    } else if (!lexeme.quoted && text == "/include") {
      Lexeme name;
      if (!lexer.Next(name, true)) {
        fault(lexeme.line, "/include without a file name");
        return;
      }
      std::string target(name.text);
      const std::string& current = *files_[file];
      if (target.empty() || (target[0] != '/' && target[0] != '\\')) {
        const size_t slash = current.find_last_of("/\\");
        if (slash != std::string::npos) target = current.substr(0, slash + 1) + target;
      }
      std::ifstream in(target, std::ios::binary);
      std::string contents;
      if (in) contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (contents.empty()) {
        fault(name.line, "/include \"" + std::string(name.text) + "\": cannot read " + target);
        return;
      }
      if (depth >= kMaxIncludeDepth) {
        fault(name.line, "/include \"" + std::string(name.text) + "\": includes nested too deep");
        return;
      }
      files_.push_back(std::make_unique<std::string>(target));
      contents_.push_back(std::make_unique<std::string>(std::move(contents)));
      ScanText(static_cast<uint32_t>(files_.size() - 1), depth + 1);
    } else {
      tokens_.push_back(TokenRecord{text, lexeme.line, file});
    }
  }
}

SourceLocation SourceLocator::At(const TokenRecord& token) const {
  return SourceLocation{files_[token.file].get(), token.line};
}

SourceLocation SourceLocator::Block(const std::string& module, const std::string& keyword, const std::string& name,
                                    uint32_t occurrence) const {
  auto it = index_.find(Key(module, keyword, name));
  if (it == index_.end() || occurrence >= it->second.size()) return {};
  const BlockRecord& block = blocks_[it->second[occurrence]];
  if (block.first < block.end) return At(tokens_[block.first]);
  return SourceLocation{files_[block.file].get(), block.line};
}

SourceLocation SourceLocator::Token(const std::string& module, const std::string& keyword, const std::string& name,
                                    uint32_t occurrence, std::string_view text) const {
  auto it = index_.find(Key(module, keyword, name));
  if (it == index_.end() || occurrence >= it->second.size()) return {};
  const BlockRecord& block = blocks_[it->second[occurrence]];
  for (size_t i = block.first + 1; i < block.end; ++i)
    if (tokens_[i].text == text) return At(tokens_[i]);
  return Block(module, keyword, name, occurrence);
}

}  // namespace varnel_cli
