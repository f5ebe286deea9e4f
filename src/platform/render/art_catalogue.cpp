/*
 * Reads JSON documents into materials, controllers, effects and models, and answers lookups by
 * name. Each document is parsed whole, then LoadDocuments runs the section loaders in two passes
 * so that models can check the names they refer to. The loaders share the Reader helper, which
 * logs a fault with its path and remembers that one occurred. A fault costs the entry it is in,
 * not the rest of the section: materials and models fall back to a placeholder, controllers and
 * effects are left out. The first definition of a name stays.
 */
#include "platform/render/art_catalogue.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/checked_number.h"
#include "platform/core/json_parse.h"
#include "platform/core/log.h"

namespace herd {
namespace {

using nlohmann::json;

// Indexed by the numeric value of PartRole in both directions, so the entries must stand in the
// enum's order. These are also the spellings accepted in "role" and "pivots".
constexpr const char* kRoleNames[kPartRoleCount] = {
    "none",   "body",  "head",  "neck",  "tail",  "ear_l",  "ear_r",  "leg_fl", "leg_fr", "leg_bl",
    "leg_br", "leg_l", "leg_r", "arm_l", "arm_r", "wing_l", "wing_r", "lid",    "door",
};

// Roles without a left and right side map to themselves, so the mirrored copy of a head part still
// belongs to the head.
PartRole MirrorRole(PartRole role) {
    switch (role) {
        case PartRole::EarL: return PartRole::EarR;
        case PartRole::EarR: return PartRole::EarL;
        case PartRole::LegFL: return PartRole::LegFR;
        case PartRole::LegFR: return PartRole::LegFL;
        case PartRole::LegBL: return PartRole::LegBR;
        case PartRole::LegBR: return PartRole::LegBL;
        case PartRole::LegL: return PartRole::LegR;
        case PartRole::LegR: return PartRole::LegL;
        case PartRole::ArmL: return PartRole::ArmR;
        case PartRole::ArmR: return PartRole::ArmL;
        case PartRole::WingL: return PartRole::WingR;
        case PartRole::WingR: return PartRole::WingL;
        default: return role;
    }
}

// Angles are in degrees. A point is scaled first, then rolled about z, pitched about x, turned
// about y and moved last. With position (0, 0.3, 0), no rotation and scale 0.6, the local point
// (0, 0.5, 0) lands at (0, 0.6, 0).
glm::mat4 PartMatrix(const glm::vec3& position, const glm::vec3& euler, const glm::vec3& scale) {
    const glm::vec3 r = glm::radians(euler);
    const glm::quat q = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                        glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.0f), scale);
}

// Particles an effect may hold or emit at once: each is kept in memory from the start.
constexpr IntRange kParticleCount{0, 10'000};

// A syntax fault costs the whole document, because there is no tree to read sections from. The
// path is logged only where the parser supplied one.
bool ParseDocument(const std::string& file, std::string_view text, json& out) {
    const std::optional<JsonParseError> fault = ParseJson(text, out);
    if (!fault) return true;
    Log::Error("art catalogue: " + file + (fault->path.empty() ? "" : " at " + fault->path) + ": " + fault->message);
    return false;
}

// Reads values out of one document, logging each fault with the file and JSON path.
class Reader {
public:
    // Keeps a reference to the file name, not a copy, so the string passed in must outlive the
    // reader; a temporary would dangle.
    explicit Reader(const std::string& file) : file_(file) {}

    bool Ok() const { return ok_; }
    // Nothing sets ok_ back to true, so after a section Ok() tells whether any entry in it had a
    // fault, while the loaders track single entries in their own flags. The empty path stands for
    // the document root and is shown as "/".
    void Fail(const std::string& path, const std::string& message) {
        Log::Error("art catalogue: " + file_ + " at " + (path.empty() ? "/" : path) + ": " + message);
        ok_ = false;
    }

    bool Object(const json& j, const std::string& path) {
        if (j.is_object()) return true;
        Fail(path, "expected an object");
        return false;
    }

    // Goes on after the first unknown key, so one load reports them all. Call Object first: key()
    // on an iterator over something other than an object throws.
    bool Keys(const json& j, const std::string& path, std::initializer_list<std::string_view> allowed) {
        bool good = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
                Fail(path + "/" + it.key(), "unknown key");
                good = false;
            }
        }
        return good;
    }

    bool Number(const json& j, const std::string& path, float& out) {
        if (!j.is_number()) {
            Fail(path, "expected a number");
            return false;
        }
        // Read as a double and checked before narrowing, since converting a value beyond float's
        // range is undefined: 1e39 is a fine double but is refused here. On failure out is
        // untouched, so the caller's default stays.
        const double value = j.get<double>();
        if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
            Fail(path, "number " + j.dump() + " is out of range");
            return false;
        }
        out = static_cast<float>(value);
        return true;
    }

    bool Integer(const json& j, const std::string& path, int& out, IntRange range) {
        if (!j.is_number_integer()) {
            Fail(path, "expected an integer");
            return false;
        }
        // Compared before narrowing: a uint64 beyond int64 is beyond any range here.
        const bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= static_cast<uint64_t>(range.max)
                                                 : range.Contains(j.get<int64_t>());
        if (!fits) {
            Fail(path, "integer " + j.dump() + " is outside " + range.Text());
            return false;
        }
        out = static_cast<int>(j.get<int64_t>());
        return true;
    }

    bool Bool(const json& j, const std::string& path, bool& out) {
        if (!j.is_boolean()) {
            Fail(path, "expected true or false");
            return false;
        }
        out = j.get<bool>();
        return true;
    }

    bool String(const json& j, const std::string& path, std::string& out) {
        if (!j.is_string()) {
            Fail(path, "expected a string");
            return false;
        }
        out = j.get<std::string>();
        return true;
    }

    bool Vec3(const json& j, const std::string& path, glm::vec3& out, bool allowScalar = false) {
        if (allowScalar && j.is_number()) {
            // One number fills all three components: 2 becomes (2, 2, 2). Part scales are read
            // this way, while positions and rotations need a full array.
            out = glm::vec3(j.get<float>());
            return true;
        }
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
            Fail(path, allowScalar ? "expected a number or an array of 3 numbers" : "expected an array of 3 numbers");
            return false;
        }
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
        return true;
    }

    // A pair [a, b], or one number for both.
    bool Range(const json& j, const std::string& path, float& a, float& b) {
        if (j.is_number()) {
            // A single number makes both ends equal, so "lifetime": 2 means exactly 2. A pair is
            // not checked for order here, because "size" uses it as start and end, where [1, 0] is
            // as valid as [0, 1]; the lifetime's order is tested in LoadEffects.
            a = b = j.get<float>();
            return true;
        }
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
            Fail(path, "expected a number or an array of 2 numbers");
            return false;
        }
        a = j[0].get<float>();
        b = j[1].get<float>();
        return true;
    }

    // "#rrggbb", "#rrggbbaa", or [r, g, b] / [r, g, b, a] in 0..1.
    bool Color(const json& j, const std::string& path, glm::vec4& out) {
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            // The length test comes first because begin() + 1 would step past the end of an empty
            // string.
            const bool hexDigits = s.size() > 1 && std::all_of(s.begin() + 1, s.end(), [](char c) {
                                       return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                                   });
            if (s[0] != '#' || (s.size() != 7 && s.size() != 9) || !hexDigits) {
                Fail(path, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
                return false;
            }
            // At most eight hex digits remain after the length check, so the value fits even a
            // 32-bit unsigned long. "#ff8000" gives 0xff8000, which splits into 255, 128 and 0,
            // that is (1.0, 0.502, 0.0), with alpha 1. With eight digits the alpha takes the
            // lowest byte and the colours move up by eight bits.
            const unsigned long v = std::stoul(s.substr(1), nullptr, 16);
            if (s.size() == 7) {
                out = {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1.0f};
            } else {
                out = {((v >> 24) & 255) / 255.0f, ((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f,
                       (v & 255) / 255.0f};
            }
            return true;
        }
        if (j.is_array() && (j.size() == 3 || j.size() == 4) &&
            std::all_of(j.begin(), j.end(), [](const json& e) { return e.is_number(); })) {
            out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
            return true;
        }
        Fail(path, "expected a colour \"#rrggbb\" or an array of 3 or 4 numbers");
        return false;
    }

private:
    const std::string& file_;
    bool ok_ = true;
};

std::string Key(const std::string& path, std::string_view key) { return path + "/" + std::string(key); }

}  // namespace

// The match is exact and case-sensitive. "none" is a known name too and yields the first role,
// which differs from the empty result for an unknown one.
std::optional<PartRole> ParsePartRole(std::string_view name) {
    for (int i = 0; i < kPartRoleCount; ++i) {
        if (name == kRoleNames[i]) return static_cast<PartRole>(i);
    }
    return std::nullopt;
}

// The role indexes the table unchecked, so it must be one of the kPartRoleCount values.
const char* PartRoleName(PartRole role) { return kRoleNames[static_cast<int>(role)]; }

// Gives the axis-aligned box around a transformed box without visiting its eight corners: each
// world extent is the sum of the local extents weighted by the absolute matrix columns. A unit
// cube turned 45 degrees about y has x extent 0.5 * 0.707 + 0.5 * 0.707 = 0.707. The matrix must
// be affine, as the w component is dropped.
Bounds TransformBounds(const Bounds& local, const glm::mat4& matrix) {
    const glm::vec3 centre = glm::vec3(matrix * glm::vec4(local.Center(), 1.0f));
    const glm::vec3 e = local.Extents();
    const glm::mat3 m(matrix);
    const glm::vec3 extent = glm::abs(m[0]) * e.x + glm::abs(m[1]) * e.y + glm::abs(m[2]) * e.z;
    return {centre - extent, centre + extent};
}

// Keeps the file name beside the parsed tree, so that faults found in either pass of LoadDocuments
// can still name their file.
struct ArtCatalogue::Document {
    std::string file;
    json root;
};

// The placeholders are built before any loading because the loaders depend on them: a faulty
// material becomes a clone of the material and a faulty model a copy of the model.
ArtCatalogue::ArtCatalogue() {
    placeholderMaterial_ = std::make_shared<Material>("Placeholder", glm::vec4(1.0f, 0.0f, 1.0f, 1.0f));
    placeholderMaterial_->SetColor(kEmissionColorProperty, glm::vec4(0.5f, 0.0f, 0.5f, 1.0f));
    placeholderMaterial_->EnableKeyword(kEmissionKeyword);
    placeholder_ = std::make_unique<ModelDef>();
    placeholder_->name = "Placeholder";
    placeholder_->placeholder = true;
    ModelPart box;
    box.position = {0.0f, 0.3f, 0.0f};
    box.scale = glm::vec3(0.6f);
    box.local = PartMatrix(box.position, box.rotation, box.scale);
    placeholder_->parts.push_back(box);
    // materialNames and materials run in parallel, with a part's materialSlot indexing both, so
    // the two must grow together.
    placeholder_->materialNames.push_back("Placeholder");
    placeholder_->materials.push_back(placeholderMaterial_);
    // Written out by hand to match the box above: a 0.6 cube centred at y 0.3 spans y from 0 to
    // 0.6 and x and z from -0.3 to 0.3. Change them together.
    placeholder_->bounds = {{-0.3f, 0.0f, -0.3f}, {0.3f, 0.6f, 0.3f}};
}

// Takes the .json files directly in the folder, not those in subfolders. Files that cannot be read
// or parsed are skipped and the others still load, so false means that something was faulty, not
// that the catalogue is empty.
bool ArtCatalogue::LoadDirectory(const std::string& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        Log::Error("art catalogue: no folder " + folder);
        return false;
    }
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path().string());
    }
    // Directory order is unspecified. Since the first definition of a name wins, sorting makes the
    // winner the same on each run and machine.
    std::sort(files.begin(), files.end());
    bool ok = true;
    std::vector<Document> documents;
    for (const std::string& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        // Tests the input stream and not text: inserting an empty file sets the fail bit on text
        // alone, so an empty file goes on to the parser and is judged there.
        if (!in) {
            Log::Error("art catalogue: " + file + ": could not be read");
            ok = false;
            continue;
        }
        Document doc{file, {}};
        if (!ParseDocument(file, text.str(), doc.root)) {
            ok = false;
            continue;
        }
        documents.push_back(std::move(doc));
    }
    // LoadDocuments stands on the left of && so that it runs even when an earlier file has already
    // failed.
    return LoadDocuments(documents) && ok;
}

// Adds one document to what is already loaded. Its models may name materials and controllers from
// earlier calls, but not from later ones, because names are checked while the model loads.
bool ArtCatalogue::LoadDocument(const std::string& fileName, std::string_view jsonText) {
    std::vector<Document> documents(1);
    documents[0].file = fileName;
    if (!ParseDocument(fileName, jsonText, documents[0].root)) return false;
    return LoadDocuments(documents);
}

// An unknown top-level key makes the result false, yet the known sections of that document still
// load; only a root that is not an object is passed over. Entries are added to the existing maps,
// which are not cleared here.
bool ArtCatalogue::LoadDocuments(std::vector<Document>& documents) {
    bool ok = true;
    for (const Document& doc : documents) {
        Reader reader(doc.file);
        if (!reader.Object(doc.root, "") ||
            !reader.Keys(doc.root, "", {"models", "materials", "controllers", "effects"})) {
            ok = false;
        }
    }
    // Models refer to materials and controllers from any file, so those come first.
    for (const Document& doc : documents) {
        if (!doc.root.is_object()) continue;
        // The contains test is required: operator[] on a const json object must not be used with
        // an absent key. The &= evaluates its right side even when ok is already false, so a fault
        // in one section does not stop the next.
        if (doc.root.contains("materials")) ok &= LoadMaterials(doc.file, doc.root["materials"]);
        if (doc.root.contains("controllers")) ok &= LoadControllers(doc.file, doc.root["controllers"]);
        if (doc.root.contains("effects")) ok &= LoadEffects(doc.file, doc.root["effects"]);
    }
    for (const Document& doc : documents) {
        if (doc.root.is_object() && doc.root.contains("models")) ok &= LoadModels(doc.file, doc.root["models"]);
    }
    return ok;
}

bool ArtCatalogue::LoadMaterials(const std::string& file, const json& section) {
    Reader reader(file);
    if (!reader.Object(section, "/materials")) return false;
    for (auto it = section.begin(); it != section.end(); ++it) {
        const std::string path = "/materials/" + it.key();
        const json& j = it.value();
        // A json object holds each key once, so a name found here came from an earlier document or
        // load. That definition stays and the new one is only reported.
        if (materials_.count(it.key())) {
            reader.Fail(path, "material defined twice");
            continue;
        }
        auto material = std::make_shared<Material>(it.key());
        // good follows this one material, while the reader's own flag covers the section. Once
        // good is false the remaining keys are not read, which also keeps contains and operator[]
        // away from a value that is not an object.
        bool good = reader.Object(j, path) && reader.Keys(j, path, {"color", "emission", "emissionEnabled", "horizon"});
        glm::vec4 color{1.0f};
        if (good && j.contains("color")) good &= reader.Color(j["color"], Key(path, "color"), color);
        // Set even when "color" is absent, which makes such a material opaque white.
        material->SetColor(color);
        if (good && j.contains("horizon")) {
            glm::vec4 horizon{1.0f};
            good &= reader.Color(j["horizon"], Key(path, "horizon"), horizon);
            material->SetColor(kHorizonColorProperty, horizon);
        }
        if (good && j.contains("emission")) {
            glm::vec4 emission{0.0f};
            // An "emission" colour alone switches the glow on. With "emissionEnabled": false the
            // colour is still stored but the keyword stays off, so enabling the keyword later is
            // enough to show it.
            bool enabled = true;
            good &= reader.Color(j["emission"], Key(path, "emission"), emission);
            if (j.contains("emissionEnabled")) {
                good &= reader.Bool(j["emissionEnabled"], Key(path, "emissionEnabled"), enabled);
            }
            material->SetColor(kEmissionColorProperty, emission);
            if (enabled) material->EnableKeyword(kEmissionKeyword);
        }
        // A faulty material still exists, in magenta, so models naming it stay buildable
        // and the fault is visible.
        if (!good) {
            // Cloned before it is renamed, so the shared placeholder keeps its own name and
            // SharedMaterial can go on handing it out for unknown names.
            material = placeholderMaterial_->Clone();
            material->SetName(it.key());
        }
        materials_.emplace(it.key(), std::move(material));
    }
    return reader.Ok();
}

bool ArtCatalogue::LoadControllers(const std::string& file, const json& section) {
    Reader reader(file);
    if (!reader.Object(section, "/controllers")) return false;
    for (auto it = section.begin(); it != section.end(); ++it) {
        const std::string path = "/controllers/" + it.key();
        const json& j = it.value();
        if (controllers_.count(it.key())) {
            reader.Fail(path, "controller defined twice");
            continue;
        }
        if (!reader.Object(j, path) || !reader.Keys(j, path, {"states", "layers"})) continue;
        // "states" is a single layer; "layers" is a list of state lists.
        std::vector<std::pair<std::string, const json*>> layers;
        // Both forms end up in one list of path and state array, so the loop below handles them
        // alike. The pointers lead into the parsed document, which must stay unchanged while they
        // are used.
        if (j.contains("states")) layers.emplace_back(Key(path, "states"), &j["states"]);
        if (j.contains("layers")) {
            if (!j["layers"].is_array()) {
                reader.Fail(Key(path, "layers"), "expected an array of state lists");
                continue;
            }
            for (size_t i = 0; i < j["layers"].size(); ++i) {
                layers.emplace_back(Key(path, "layers") + "/" + std::to_string(i), &j["layers"][i]);
            }
        }
        // Catches neither key, an empty "layers" array, too many layers, and both keys together.
        // The upper limit matters because playback and poses hold their layers in arrays of
        // kMaxPoseLayers.
        if (layers.empty() || layers.size() > kMaxPoseLayers || (j.contains("states") && j.contains("layers"))) {
            reader.Fail(path,
                        "needs either \"states\" or \"layers\" (1 to " + std::to_string(kMaxPoseLayers) + " layers)");
            continue;
        }
        auto controller = std::make_unique<AnimationControllerDef>();
        controller->name = it.key();
        controller->layerCount = static_cast<int>(layers.size());
        bool good = true;
        // Faults here set good and carry on with the next state or layer, so one load reports the
        // faults of the whole controller.
        for (size_t layer = 0; layer < layers.size(); ++layer) {
            const auto& [layerPath, states] = layers[layer];
            if (!states->is_array() || states->empty()) {
                reader.Fail(layerPath, "expected a non-empty array of states");
                good = false;
                continue;
            }
            for (size_t i = 0; i < states->size(); ++i) {
                const std::string sp = layerPath + "/" + std::to_string(i);
                const json& s = (*states)[i];
                if (!reader.Object(s, sp) || !reader.Keys(s, sp, {"name", "length", "loop", "motion"})) {
                    good = false;
                    continue;
                }
                AnimationStateDef state;
                state.layer = static_cast<int>(layer);
                if (!s.contains("name") || !reader.String(s["name"], Key(sp, "name"), state.name)) {
                    if (!s.contains("name")) reader.Fail(sp, "a state needs a \"name\"");
                    good = false;
                    continue;
                }
                // Searches the states gathered so far on all layers, so a name is unique within
                // the controller and not just within its layer. Playing a state with layer -1
                // relies on that to find the one layer it belongs to.
                if (controller->FindState(state.name)) {
                    reader.Fail(Key(sp, "name"), "state \"" + state.name + "\" defined twice");
                    good = false;
                }
                if (s.contains("length")) {
                    // If the value is refused, length keeps its default of 1, so the negative test
                    // below does not report the same key again. Zero passes and makes a clip that
                    // ends at once.
                    good &= reader.Number(s["length"], Key(sp, "length"), state.length);
                    if (state.length < 0.0f) {
                        reader.Fail(Key(sp, "length"), "a clip length cannot be negative");
                        good = false;
                    }
                }
                if (s.contains("loop")) good &= reader.Bool(s["loop"], Key(sp, "loop"), state.loop);
                if (s.contains("motion")) {
                    std::string motion;
                    if (reader.String(s["motion"], Key(sp, "motion"), motion)) {
                        if (auto m = ParseMotion(motion)) {
                            state.motion = *m;
                        } else {
                            reader.Fail(Key(sp, "motion"), "unknown motion \"" + motion + "\"");
                            good = false;
                        }
                    } else {
                        good = false;
                    }
                }
                // Added even when one of its values was faulty, so a later state of the same name
                // is still reported. The good flag keeps the whole controller out of the catalogue
                // in that case.
                controller->states.push_back(std::move(state));
            }
        }
        // A faulty controller is left out: playing on it then warns about the state.
        if (good) controllers_.emplace(it.key(), std::move(controller));
    }
    return reader.Ok();
}

bool ArtCatalogue::LoadEffects(const std::string& file, const json& section) {
    Reader reader(file);
    if (!reader.Object(section, "/effects")) return false;
    for (auto it = section.begin(); it != section.end(); ++it) {
        const std::string path = "/effects/" + it.key();
        const json& j = it.value();
        if (effects_.count(it.key())) {
            reader.Fail(path, "effect defined twice");
            continue;
        }
        if (!reader.Object(j, path) || !reader.Keys(j, path,
                                                    {"shape", "alignment", "maxParticles", "burst", "rate", "duration",
                                                     "loop", "lifetime", "speed", "direction", "spread", "emitRadius",
                                                     "gravity", "drag", "size", "colorStart", "colorEnd", "spin"})) {
            continue;
        }
        // Keys absent from the JSON keep the defaults of ParticleSettings, so an empty object is a
        // valid effect as long as those defaults pass the check at the end.
        ParticleSettings s;
        bool good = true;
        auto has = [&](const char* key) { return j.contains(key); };
        if (has("shape")) {
            std::string name;
            good &= reader.String(j["shape"], Key(path, "shape"), name);
            if (auto shape = ParseParticleShape(name)) {
                // When the value was not a string, name is empty and good is already false, so the
                // branch below adds no second message for the same key.
                s.shape = *shape;
            } else if (good) {
                reader.Fail(Key(path, "shape"), "unknown particle shape \"" + name + "\"");
                good = false;
            }
        }
        if (has("alignment")) {
            std::string name;
            good &= reader.String(j["alignment"], Key(path, "alignment"), name);
            if (auto alignment = ParseParticleAlignment(name)) {
                s.alignment = *alignment;
            } else if (good) {
                reader.Fail(Key(path, "alignment"), "unknown alignment \"" + name + "\"");
                good = false;
            }
        }
        // The limit applies to the count itself: 10000 is accepted and 10001 is refused, leaving
        // the default in place and the effect faulty.
        if (has("maxParticles")) {
            good &= reader.Integer(j["maxParticles"], Key(path, "maxParticles"), s.maxParticles, kParticleCount);
        }
        if (has("burst")) good &= reader.Integer(j["burst"], Key(path, "burst"), s.burst, kParticleCount);
        if (has("rate")) good &= reader.Number(j["rate"], Key(path, "rate"), s.rate);
        if (has("duration")) good &= reader.Number(j["duration"], Key(path, "duration"), s.duration);
        if (has("loop")) good &= reader.Bool(j["loop"], Key(path, "loop"), s.loop);
        if (has("lifetime")) good &= reader.Range(j["lifetime"], Key(path, "lifetime"), s.lifetimeMin, s.lifetimeMax);
        if (has("speed")) good &= reader.Range(j["speed"], Key(path, "speed"), s.speedMin, s.speedMax);
        if (has("direction")) good &= reader.Vec3(j["direction"], Key(path, "direction"), s.direction);
        if (has("spread")) good &= reader.Number(j["spread"], Key(path, "spread"), s.spread);
        if (has("emitRadius")) good &= reader.Number(j["emitRadius"], Key(path, "emitRadius"), s.emitRadius);
        if (has("gravity")) good &= reader.Number(j["gravity"], Key(path, "gravity"), s.gravity);
        if (has("drag")) good &= reader.Number(j["drag"], Key(path, "drag"), s.drag);
        if (has("size")) good &= reader.Range(j["size"], Key(path, "size"), s.sizeStart, s.sizeEnd);
        if (has("colorStart")) good &= reader.Color(j["colorStart"], Key(path, "colorStart"), s.colorStart);
        if (has("colorEnd")) good &= reader.Color(j["colorEnd"], Key(path, "colorEnd"), s.colorEnd);
        if (has("spin")) good &= reader.Number(j["spin"], Key(path, "spin"), s.spin);
        // Checks values against each other, once each has been read without a fault. A lifetime of
        // [2, 1] is refused for its order and a single 0 for not being positive, while [1, 1]
        // passes.
        if (good && (s.maxParticles < 0 || s.burst < 0 || s.lifetimeMin <= 0.0f || s.lifetimeMax < s.lifetimeMin)) {
            reader.Fail(path, "counts must not be negative and the lifetime must be positive, min before max");
            good = false;
        }
        // A faulty effect gets no placeholder under its name: Effect() later reports it as missing
        // and returns the default settings.
        if (good) effects_.emplace(it.key(), s);
    }
    return reader.Ok();
}

bool ArtCatalogue::LoadModels(const std::string& file, const json& section) {
    Reader reader(file);
    if (!reader.Object(section, "/models")) return false;
    for (auto it = section.begin(); it != section.end(); ++it) {
        const std::string path = "/models/" + it.key();
        const json& j = it.value();
        if (models_.count(it.key())) {
            reader.Fail(path, "model defined twice");
            continue;
        }
        auto model = std::make_unique<ModelDef>();
        model->name = it.key();
        bool good = reader.Object(j, path) && reader.Keys(j, path, {"parts", "controller", "pivots"});
        if (good && j.contains("controller")) {
            good &= reader.String(j["controller"], Key(path, "controller"), model->controller);
            // A controller dropped for its own faults counts as absent here, so one bad state can
            // turn each model naming that controller into a placeholder. Faulty materials do not
            // spread this way, because they stay in their map.
            if (good && !controllers_.count(model->controller)) {
                reader.Fail(Key(path, "controller"), "no controller \"" + model->controller + "\"");
                good = false;
            }
        }
        if (good && (!j.contains("parts") || !j["parts"].is_array() || j["parts"].empty())) {
            reader.Fail(Key(path, "parts"), "expected a non-empty array of parts");
            good = false;
        }
        // Marks the roles whose pivot is settled, first by "pivots" and later by the first part of
        // a role, so that a derived pivot does not overwrite a given one.
        std::array<bool, kPartRoleCount> pivotSet{};
        if (good && j.contains("pivots")) {
            const std::string pp = Key(path, "pivots");
            if (!reader.Object(j["pivots"], pp)) good = false;
            // The good test comes before p is used: if "pivots" is not an object, the loop must
            // end before key() is called on it.
            for (auto p = j["pivots"].begin(); good && p != j["pivots"].end(); ++p) {
                const auto role = ParsePartRole(p.key());
                if (!role) {
                    reader.Fail(Key(pp, p.key()), "unknown role");
                    good = false;
                    break;
                }
                good &= reader.Vec3(p.value(), Key(pp, p.key()), model->pivots[static_cast<int>(*role)]);
                pivotSet[static_cast<int>(*role)] = true;
            }
        }
        // Stops at the first faulty part, unlike the state loop in LoadControllers, so a model
        // with several bad parts shows them one load at a time.
        for (size_t i = 0; good && i < j["parts"].size(); ++i) {
            const std::string pp = Key(path, "parts") + "/" + std::to_string(i);
            const json& pj = j["parts"][i];
            if (!reader.Object(pj, pp) ||
                !reader.Keys(pj, pp, {"shape", "position", "rotation", "scale", "material", "role", "mirror"})) {
                good = false;
                break;
            }
            ModelPart part;
            std::string shape;
            std::string material;
            if (!pj.contains("shape") || !pj.contains("material")) {
                reader.Fail(pp, "a part needs a \"shape\" and a \"material\"");
                good = false;
                break;
            }
            good &= reader.String(pj["shape"], Key(pp, "shape"), shape);
            if (good) {
                if (auto s = ParsePrimitiveShape(shape)) {
                    part.shape = *s;
                } else {
                    reader.Fail(Key(pp, "shape"), "unknown shape \"" + shape + "\"");
                    good = false;
                }
            }
            good &= reader.String(pj["material"], Key(pp, "material"), material);
            if (good && !materials_.count(material)) {
                reader.Fail(Key(pp, "material"), "no material \"" + material + "\"");
                good = false;
            }
            if (good && pj.contains("position"))
                good &= reader.Vec3(pj["position"], Key(pp, "position"), part.position);
            if (good && pj.contains("rotation"))
                good &= reader.Vec3(pj["rotation"], Key(pp, "rotation"), part.rotation);
            // The last argument lets a single number scale all three axes alike.
            if (good && pj.contains("scale")) good &= reader.Vec3(pj["scale"], Key(pp, "scale"), part.scale, true);
            if (good && pj.contains("role")) {
                std::string role;
                good &= reader.String(pj["role"], Key(pp, "role"), role);
                if (auto r = good ? ParsePartRole(role) : std::nullopt) {
                    part.role = *r;
                } else if (good) {
                    reader.Fail(Key(pp, "role"), "unknown role \"" + role + "\"");
                    good = false;
                }
            }
            bool mirror = false;
            if (good && pj.contains("mirror")) good &= reader.Bool(pj["mirror"], Key(pp, "mirror"), mirror);
            if (!good) break;
            // Parts naming the same material share a slot: parts using A, B and A get slots 0, 1
            // and 0, and the model lists two materials.
            auto slot = std::find(model->materialNames.begin(), model->materialNames.end(), material);
            if (slot == model->materialNames.end()) {
                model->materialNames.push_back(material);
                model->materials.push_back(materials_.find(material)->second);
                // push_back may have moved the vector's storage, so the old iterator cannot be
                // kept and is taken again from the new end.
                slot = model->materialNames.end() - 1;
            }
            part.materialSlot = static_cast<int>(slot - model->materialNames.begin());
            part.local = PartMatrix(part.position, part.rotation, part.scale);
            model->parts.push_back(part);
            if (mirror) {
                // The copy reflected across x = 0: reflecting Ry*Rx*Rz negates yaw and roll.
                ModelPart copy = part;
                // Position (0.2, 0.5, 0) with rotation (10, 20, 30) becomes (-0.2, 0.5, 0) with
                // (10, -20, -30); pitch is the same on both sides. The scale keeps its sign, so
                // the triangle winding is not flipped, and the result is an exact reflection for
                // shapes symmetric in their local x.
                copy.position.x = -copy.position.x;
                copy.rotation.y = -copy.rotation.y;
                copy.rotation.z = -copy.rotation.z;
                copy.role = MirrorRole(part.role);
                copy.local = PartMatrix(copy.position, copy.rotation, copy.scale);
                // The copy follows its original, so for a role without sides the original stays
                // the first part and decides the pivot. A sided role gets its partner's name, and
                // with it a pivot of its own.
                model->parts.push_back(copy);
            }
        }
        if (!good) {
            // Stored under the model's own name, so Model() returns it without reporting it
            // missing; the actual fault has been logged above. The shared placeholder_ is copied
            // and not renamed.
            auto placeholder = std::make_unique<ModelDef>(*placeholder_);
            placeholder->name = it.key();
            models_.emplace(it.key(), std::move(placeholder));
            continue;
        }
        // Starts inside out, so the first part's box replaces both corners. The parts array was
        // checked to be non-empty, so these start values do not survive the loop.
        Bounds bounds{glm::vec3(1e9f), glm::vec3(-1e9f)};
        // Each part is measured as a unit cube about its origin, whatever its shape, so the box
        // can be roomier than a rounded part needs.
        const Bounds unit{glm::vec3(-0.5f), glm::vec3(0.5f)};
        for (const ModelPart& part : model->parts) {
            const Bounds b = TransformBounds(unit, part.local);
            bounds.min = glm::min(bounds.min, b.min);
            bounds.max = glm::max(bounds.max, b.max);
        }
        model->bounds = bounds;
        // A role turns about the end of its first part's long (local y) axis that lies
        // nearer the model's centre: the hip of a leg, the root of an ear or a tail.
        const glm::vec3 centre = bounds.Center();
        for (const ModelPart& part : model->parts) {
            const int role = static_cast<int>(part.role);
            // Only the first part of a role counts, so the order of "parts" matters where a role
            // has several: the one with the joint belongs first.
            if (part.role == PartRole::None || pivotSet[role]) continue;
            // The two ends of the part in model space. A leg at (0.2, 0.3, 0.4) with y scale 0.6
            // has ends at y 0.6 and 0; with the centre at (0, 0.7, 0) they lie about 0.46 and 0.83
            // away, so the pivot is the upper end (0.2, 0.6, 0.4). On a tie the lower local end b
            // is taken.
            const glm::vec3 a = glm::vec3(part.local * glm::vec4(0, 0.5f, 0, 1));
            const glm::vec3 b = glm::vec3(part.local * glm::vec4(0, -0.5f, 0, 1));
            model->pivots[role] = glm::distance(a, centre) < glm::distance(b, centre) ? a : b;
            pivotSet[role] = true;
        }
        models_.emplace(it.key(), std::move(model));
    }
    return reader.Ok();
}

// Logs a missing name once per catalogue, since lookups may be repeated very often. The kind is
// part of the key, so a missing model "Cow" does not silence a missing material "Cow".
void ArtCatalogue::ReportMissing(std::string_view kind, std::string_view name) const {
    const std::string key = std::string(kind) + ":" + std::string(name);
    if (reported_.insert(key).second)
        Log::Error("art catalogue: no " + std::string(kind) + " \"" + std::string(name) + "\"");
}

// There is a model to return for any name, so callers need no null check. The reference belongs to
// the catalogue and ends with it; holders watch Art::Generation() to know when to look it up
// again.
const ModelDef& ArtCatalogue::Model(std::string_view name) const {
    auto it = models_.find(name);
    if (it != models_.end()) return *it->second;
    ReportMissing("model", name);
    return *placeholder_;
}

bool ArtCatalogue::HasModel(std::string_view name) const { return models_.find(name) != models_.end(); }

// Includes models that failed to load, as they are stored as placeholder copies. The built-in
// placeholder is not in the map and so is not listed.
std::vector<std::string> ArtCatalogue::ModelNames() const {
    std::vector<std::string> names;
    for (const auto& [name, model] : models_) names.push_back(name);
    return names;
}

// Callers asking for the same name get the same object, so a change made through one pointer shows
// wherever that material is used. Clone it first to vary a single instance.
MaterialPtr ArtCatalogue::SharedMaterial(std::string_view name) const {
    auto it = materials_.find(name);
    if (it != materials_.end()) return it->second;
    ReportMissing("material", name);
    return placeholderMaterial_;
}

// Asks without logging, unlike SharedMaterial. True also for a material that was faulty and is
// stored in magenta.
bool ArtCatalogue::HasMaterial(std::string_view name) const { return materials_.find(name) != materials_.end(); }

const AnimationControllerDef* ArtCatalogue::Controller(std::string_view name) const {
    auto it = controllers_.find(name);
    if (it != controllers_.end()) return it->second.get();
    ReportMissing("controller", name);
    return nullptr;
}

// A model without a controller is normal, so it gives null without a report; only a name that
// cannot be found is logged.
const AnimationControllerDef* ArtCatalogue::ControllerOf(const ModelDef& model) const {
    if (model.controller.empty()) return nullptr;
    return Controller(model.controller);
}

// An unknown name yields the default settings, which are shared by all such lookups.
const ParticleSettings& ArtCatalogue::Effect(std::string_view name) const {
    auto it = effects_.find(name);
    if (it != effects_.end()) return it->second;
    ReportMissing("effect", name);
    return defaultEffect_;
}

// False for an effect that was refused at loading, since those are not stored, whereas HasModel
// and HasMaterial answer true for faulty entries.
bool ArtCatalogue::HasEffect(std::string_view name) const { return effects_.find(name) != effects_.end(); }

}  // namespace herd
