/*
 * Finds a template by path, reads and parses its file, and remembers the outcome. LoadTemplate
 * consults cache_, then held_, and only then goes through Read to Parse, which hands ReadTemplate
 * a lookup that calls LoadTemplate again for a reference. loading_ carries the chain of paths
 * being parsed through that recursion, so that a cycle ends in an error. LoadFile and LoadText
 * enter further down and keep nothing for their own path, though the templates they refer to are
 * kept as usual.
 */
#include "platform/core/resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/template_reader.h"

namespace herd {

namespace {

// Resource paths are relative and stay inside the root.
bool IsValidResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    for (const auto& part : std::filesystem::path(path)) {
        // Compared part by part: "Stages/../x" is refused, while "a..b" passes.
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

std::string TemplateError::Text() const {
    std::string text = file + ": ";
    if (!path.empty()) text += path + ": ";
    return text + message;
}

std::string LoadResult::ErrorText() const {
    std::string text;
    for (const TemplateError& e : errors) {
        if (!text.empty()) text += '\n';
        text += e.Text();
    }
    return text;
}

Resources::Resources(const ComponentRegistry& registry, std::string root) :
    registry_(registry), root_(std::move(root)) {}

Resources& Resources::Global() {
    static Resources resources;
    return resources;
}

void Resources::SetRootDirectory(std::string directory) {
    root_ = std::move(directory);
    ClearCache();
}

void Resources::ClearCache() {
    cache_.clear();
    held_.clear();
}

// Affects later loads only: a template already in cache_ stays there until ClearCache, which
// leaves the prefixes in place.
void Resources::KeepWhileHeld(std::string prefix) { heldPrefixes_.push_back(std::move(prefix)); }

std::string Resources::FileFor(std::string_view path) const {
    return (std::filesystem::path(root_) / (std::string(path) + ".json")).string();
}

LoadResult Resources::LoadTemplate(std::string_view path) {
    // Failures are kept here too, so asking again for a missing file neither touches the disk nor
    // logs.
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    if (auto it = held_.find(path); it != held_.end()) {
        LoadResult result;
        // An expired entry falls through to a fresh read, whose result replaces it below.
        if ((result.tmpl = it->second.lock())) {
            result.status = LoadStatus::Loaded;
            return result;
        }
    }
    LoadResult result;
    if (!IsValidResourcePath(path)) {
        result.status = LoadStatus::Invalid;
        result.errors.push_back({std::string(path), "", "not a resource path (relative, without \"..\")"});
        Log::Error(result.errors.back().Text());
    } else {
        result = Read(FileFor(path), std::string(path));
    }
    const auto heldOnly = [path](const std::string& prefix) { return path.starts_with(prefix); };
    // `result` is true only when Loaded, so a failure under a held prefix still goes to cache_.
    // held_ stores a weak pointer: the returned result is what keeps the template alive.
    if (result && std::any_of(heldPrefixes_.begin(), heldPrefixes_.end(), heldOnly)) {
        held_.insert_or_assign(std::string(path), result.tmpl);
    } else {
        cache_.insert_or_assign(std::string(path), result);
    }
    return result;
}

LoadResult Resources::LoadFile(const std::string& file, const std::string& path) { return Read(file, path); }

LoadResult Resources::LoadText(std::string_view text, const std::string& file, const std::string& path) {
    return Parse(text, file, path);
}

LoadResult Resources::Read(const std::string& file, const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        LoadResult result;
        result.status = LoadStatus::NotFound;
        result.errors.push_back({file, "", "not found"});
        Log::Warning("Template \"" + path + "\" not found: " + file);
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file passes this test, since the failed insertion marks `text` and not `in`; Parse
    // then gets empty text.
    if (!in || in.bad()) {
        LoadResult result;
        result.status = LoadStatus::Invalid;
        result.errors.push_back({file, "", "cannot be read"});
        Log::Error(result.errors.back().Text());
        return result;
    }
    return Parse(text.view(), file, path);
}

LoadResult Resources::Parse(std::string_view text, const std::string& file, const std::string& path) {
    // Pushed before ReadTemplate runs the lookup and popped after it, so a template that refers to
    // itself is caught as well. When A refers to B and B to A, loading_ holds A and B, and the
    // error reads "template reference cycle: A -> B -> A".
    loading_.push_back(path);
    const TemplateLookup lookup = [this](const std::string& ref,
                                         std::string& error) -> std::shared_ptr<const Template> {
        if (std::find(loading_.begin(), loading_.end(), ref) != loading_.end()) {
            error = "template reference cycle:";
            for (const std::string& p : loading_) error += " " + p + " ->";
            error += " " + ref;
            return nullptr;
        }
        if (!IsValidResourcePath(ref)) {
            error = "\"" + ref + "\" is not a resource path (relative, without \"..\")";
            return nullptr;
        }
        const LoadResult r = LoadTemplate(ref);
        if (r) return r.tmpl;
        // The referred template's own faults were logged when it was read, so the referrer gets
        // just this short line.
        error = r.status == LoadStatus::NotFound ? "template \"" + ref + "\" not found (" + FileFor(ref) + ")"
                                                 : "template \"" + ref + "\" has errors";
        return nullptr;
    };
    LoadResult result;
    result.tmpl = ReadTemplate(text, file, path, registry_, lookup, result.errors);
    loading_.pop_back();
    if (result.tmpl) {
        result.status = LoadStatus::Loaded;
    } else {
        result.status = LoadStatus::Invalid;
        for (const TemplateError& e : result.errors) Log::Error(e.Text());
    }
    return result;
}

}  // namespace herd
