#pragma once
// Templates loaded by resource path: "Stages/Stage_007" is <root>/Stages/Stage_007.json.
// Each file is read, checked and converted once and kept (under a prefix given to
// KeepWhileHeld, only while something holds it); a missing file is reported as not found,
// apart from a broken one, so that callers can fall back to another path.
// Main thread only.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/template.h"

namespace herd {

enum class LoadStatus { Loaded, NotFound, Invalid };

struct TemplateError {
    std::string file;
    std::string path;  // JSON pointer of the fault ("/root/children/3/components/0"); empty for the whole file
    std::string message;
    std::string Text() const;  // "file: path: message"
};

struct LoadResult {
    LoadStatus status = LoadStatus::NotFound;
    std::shared_ptr<const Template> tmpl;  // set when Loaded
    std::vector<TemplateError> errors;     // the faults when Invalid; one line when NotFound

    explicit operator bool() const { return status == LoadStatus::Loaded; }
    const Template& operator*() const { return *tmpl; }
    const Template* operator->() const { return tmpl.get(); }
    std::string ErrorText() const;  // one line per error
};

class Resources {
public:
    explicit Resources(const ComponentRegistry& registry = ComponentRegistry::Global(), std::string root = "data");
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // The process-wide instance, over the global registry.
    static Resources& Global();
    static void SetRoot(std::string directory) { Global().SetRootDirectory(std::move(directory)); }
    static LoadResult Load(std::string_view path) { return Global().LoadTemplate(path); }

    // Forgets every loaded template.
    void SetRootDirectory(std::string directory);
    const std::string& RootDirectory() const { return root_; }
    const ComponentRegistry& Registry() const { return registry_; }

    // Loads, checks and keeps the template at a resource path (no extension); later calls
    // return the kept result. Faults are logged once, when the file is read.
    LoadResult LoadTemplate(std::string_view path);
    // Reads a file anywhere, as the template at resource path `path`, without keeping it
    // (the path decides the rules for Stages/). Template references still load by path.
    LoadResult LoadFile(const std::string& file, const std::string& path);
    // The same for text in memory; `file` names it in errors.
    LoadResult LoadText(std::string_view text, const std::string& file, const std::string& path);
    void ClearCache();
    // Templates loaded from paths under `prefix` ("Stages/") are kept only while something
    // holds them, then read again when asked for: a run plays stage after stage, and
    // keeping every one it had left grew its heap by each. A missing or broken one is
    // still kept, so that it is reported once.
    void KeepWhileHeld(std::string prefix);

    // The file a resource path is read from.
    std::string FileFor(std::string_view path) const;

private:
    LoadResult Read(const std::string& file, const std::string& path);
    LoadResult Parse(std::string_view text, const std::string& file, const std::string& path);

    const ComponentRegistry& registry_;
    std::string root_;
    std::map<std::string, LoadResult, std::less<>> cache_;
    std::vector<std::string> heldPrefixes_;
    std::map<std::string, std::weak_ptr<const Template>, std::less<>> held_;
    std::vector<std::string> loading_;  // paths being read, outermost first
};

}  // namespace herd
