/*
 * Draws a frame with OpenGL 3.3: the lit 3D scene first, then the 2D interface over it through
 * ImGui's draw lists. Render chooses between the window and a smaller off-screen target and calls
 * DrawScene, which collects the scene into instance and triangle lists, uploads them and draws
 * models, sky, decals and particles in that order. DrawUi then translates the shape commands.
 * Buffers and lists live in Renderer::Impl and are reused from frame to frame, so each Collect
 * method clears its own first. A GL context has to be current from Create until the destructor has
 * run.
 */
#include "platform/render/frontend/renderer.h"

// Has to come before the GL headers: glext.h declares the functions beyond the oldest GL only when
// this is set.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <span>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/log.h"
#include "platform/render/frontend/clip_fold.h"
#include "platform/render/frontend/window.h"
#include "platform/render/model_pose.h"
#include "platform/render/primitive_mesh.h"
#include "platform/render/view_frustum.h"

namespace herd {
namespace {

constexpr float kPi = 3.14159265f;
// Tried in order; the first that exists and loads is used, with ImGui's built-in font as the last
// resort.
constexpr const char* kFonts[] = {
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};
// The size the glyphs are rasterised at. Text of other sizes is scaled from these, so much larger
// text looks soft.
constexpr float kFontPixels = 48.0f;
constexpr int kMeshCount = 2 * kPrimitiveShapeCount;
// Parts smaller than this (world units) are drawn with the coarse meshes.
constexpr float kCoarseBelow = 0.16f;

// Light is worked out per vertex: the stage is made of flat-faced boxes, where that is
// exact, and of smooth round parts, where it cannot be told apart. Only the rim stays per
// pixel, from terms that are linear across a face: the facing (the normal against the
// unnormalised direction to the eye) and that direction, whose length is taken per pixel.
// Fill is what a software rasteriser pays for, and this keeps the pixel work to a few
// multiplications.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iRow0;  // the model matrix's top three rows
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
layout(location = 5) in vec3 iNormal0;
layout(location = 6) in vec3 iNormal1;
layout(location = 7) in vec3 iNormal2;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec3 iEmission;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
out vec4 vLit;    // rgb: the lit colour without the rim; a: alpha
out vec4 vToEye;  // xyz: from the surface to the eye, unnormalised; w: the facing
void main() {
    vec4 p = vec4(aPos, 1.0);
    vec4 world = vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    // Wrapped diffuse keeps the shadow side soft, as a toy-like look wants.
    float diffuse = max((dot(n, -uLightDir) + 0.25) / 1.25, 0.0);
    vLit = vec4(iColor.rgb * (ambient + uLightColor * diffuse) + iEmission, iColor.a);
    vec3 toEye = uCameraPos - world.xyz;
    vToEye = vec4(toEye, dot(n, toEye));
    gl_Position = uViewProj * world;
}
)";

// Adds a pale rim where the surface turns away from the eye. Dividing the facing by the
// direction's length gives the cosine of the viewing angle: head on it is 1 and adds nothing, at
// 60 degrees it is 0.5 and adds 0.125 * 0.18 = 0.0225, and at the silhouette it adds the full
// 0.18.
const char* kLitFragment = R"(#version 330 core
in vec4 vLit;
in vec4 vToEye;
out vec4 fragColor;
void main() {
    float edge = 1.0 - max(vToEye.w * inversesqrt(dot(vToEye.xyz, vToEye.xyz)), 0.0);
    fragColor = vec4(vLit.rgb + vec3(edge * edge * edge * 0.18), vLit.a);
}
)";

// Ground decals are drawn a little nearer the eye than they lie, along the line to it, so
// that they stay where they are on the screen but win the depth test against the ground
// under them: by as much as the ground recedes over a pixel's height there, which grows as
// the eye looks along the ground (uPull.w is a pixel's height as an angle, 0 for what is
// drawn where it lies). That is what a polygon offset of one pixel's depth slope does, but
// the software rasteriser compiles and keeps a triangle setup of its own for an offset
// (about 1 MB).
const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec4 uPull;  // xyz: the eye; w: a pixel's height as an angle
out vec4 vColor;
void main() {
    vColor = aColor;
    vec3 toEye = uPull.xyz - aPos;
    float rise = abs(toEye.y) * inversesqrt(max(dot(toEye, toEye), 1e-12));
    float share = uPull.w * sqrt(max(1.0 - rise * rise, 0.0)) / max(rise, 0.05);
    gl_Position = uViewProj * vec4(aPos + toEye * share, 1.0);
}
)";

// Passes the colour on with its alpha not multiplied in, which is what the blend function in
// DrawScene expects.
const char* kFlatFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Returns 0 on failure, a name GL never gives to a shader, so callers can test the result as a
// flag. The name argument only labels the log line.
GLuint CompileShader(GLenum type, const char* source, const char* name) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error(std::string("renderer: shader ") + name + " does not compile: " + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint LinkProgram(const char* vertex, const char* fragment, const char* name) {
    const GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex, name);
    const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment, name);
    if (!vs || !fs) return 0;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error(std::string("renderer: shader ") + name + " does not link: " + log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// One drawn part, copied to the GPU byte for byte. Its fields feed attributes 2 to 9 of
// kLitVertex, so a change here has to be matched there and in the attribute pointers that
// DrawScene sets.
struct Instance {
    glm::vec4 rows[3];  // an affine model matrix, row by row
    // These three are columns, unlike the rows above: the shader puts them back together with
    // mat3(), which takes columns.
    glm::vec3 normal0;
    glm::vec3 normal1;
    glm::vec3 normal2;
    glm::vec4 color;
    glm::vec3 emission;
};

// The one vertex layout shared by sky, decals and particles, which lets DrawFlat serve all three
// with a single vertex array.
struct FlatVertex {
    glm::vec3 position;
    glm::vec4 color;
};

// A primitive on the GPU. The names stay 0 until Init fills them, and GL ignores 0 when deleting,
// so a half-built set can be destroyed.
struct ShapeMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
};

// Nearest first, by the distance from the eye to each part's centre: the depth test then
// spares the shading of what nearer parts already cover, which a software rasteriser feels.
void SortNearestFirst(std::vector<Instance>& list, const glm::vec3& eye) {
    // The squared distance orders the parts just as the true one would and spares a square root.
    // The translation sits in the w of each row, because the matrix is stored by rows.
    auto distance = [&eye](const Instance& i) {
        const glm::vec3 d = glm::vec3(i.rows[0].w, i.rows[1].w, i.rows[2].w) - eye;
        return glm::dot(d, d);
    };
    std::sort(list.begin(), list.end(),
              [&](const Instance& l, const Instance& r) { return distance(l) < distance(r); });
}

ImU32 ToImColor(const glm::vec4& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

}  // namespace

// All of the renderer's GL objects, together with the lists each frame is gathered into. The lists
// keep their capacity between frames, so a steady scene soon stops allocating.
struct Renderer::Impl {
    Window* window = nullptr;
    GLuint litProgram = 0;
    GLuint flatProgram = 0;
    GLuint instanceBuffer = 0;
    GLuint flatVao = 0;
    GLuint flatBuffer = 0;
    // Two resolutions per shape: mesh index = shape * 2 + (coarse ? 1 : 0).
    std::array<ShapeMesh, kMeshCount> shapes;
    // Visible parts of the current frame, sorted by the mesh they use.
    std::array<std::vector<Instance>, kMeshCount> instances;
    // The lists above laid end to end, so that one upload serves every mesh.
    std::vector<Instance> allInstances;
    // Scratch space for one model's pose. It grows to the largest model met and never shrinks, so
    // only the first parts.size() entries belong to the model at hand.
    std::vector<glm::mat4> partMatrices;
    std::vector<FlatVertex> decals;   // shadows, sectors and trails, on the ground
    std::vector<FlatVertex> sprites;  // particles, drawn last
    // The off-screen target the 3D view is drawn into below full scale.
    GLuint sceneTarget = 0;
    GLuint sceneColor = 0;
    GLuint sceneDepth = 0;
    // Set only once a target has proved complete; BindSceneTarget compares against it to decide
    // whether the target can be reused.
    glm::ivec2 sceneTargetSize{0};
    float renderScale = 1.0f;
    ImFont* font = nullptr;
    ImGuiContext* imgui = nullptr;
    // Tells the destructor whether there is a backend to shut down, as Init can fail before it
    // starts one.
    bool imguiBackend = false;
    GLuint fontTexture = 0;
    ClipFoldBuffers clipFold;

    // Uniform locations.
    GLint litViewProj = -1, litLightDir = -1, litLightColor = -1, litSky = -1, litGround = -1, litCamera = -1;
    // GL silently ignores a uniform set at location -1, so one that the shader compiler drops
    // needs no special case.
    GLint flatViewProj = -1, flatPull = -1;

    ~Impl();
    bool Init();
    void UploadFontAtlas();
    void AddInstance(const ViewFrustum& view, PrimitiveShape shape, const glm::mat4& m, const glm::vec4& color,
                     const glm::vec3& emission);
    void CollectModels(const SceneDrawList& scene, const ViewFrustum& view);
    void CollectDecals(const SceneDrawList& scene);
    void CollectParticles(const SceneDrawList& scene, const glm::vec3& right, const glm::vec3& up);
    void DrawFlat(std::span<const FlatVertex> vertices, const glm::mat4& viewProj, RenderStats& stats,
                  const glm::vec4& pull = glm::vec4(0.0f));
    void DrawScene(const SceneDrawList& scene, const glm::ivec2& size, float aspect, RenderStats& stats);
    bool BindSceneTarget(const glm::ivec2& size);
    void DeleteSceneTarget();
    void DrawUi(const ShapeDrawList& ui, const glm::ivec2& size, RenderStats& stats);
};

// Also cleans up after an Init that stopped half way, since GL skips names that are 0. The backend
// has to shut down before its ImGui context goes, because its data hangs on that context. The font
// texture is deleted here as UploadFontAtlas made it outside the backend.
Renderer::Impl::~Impl() {
    DeleteSceneTarget();
    if (imguiBackend) ImGui_ImplOpenGL3_Shutdown();
    glDeleteTextures(1, &fontTexture);
    if (imgui) ImGui::DestroyContext(imgui);
    for (ShapeMesh& s : shapes) {
        glDeleteVertexArrays(1, &s.vao);
        glDeleteBuffers(1, &s.vertices);
        glDeleteBuffers(1, &s.indices);
    }
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteBuffers(1, &flatBuffer);
    glDeleteVertexArrays(1, &flatVao);
    glDeleteProgram(litProgram);
    glDeleteProgram(flatProgram);
}

// Builds everything that lasts: programs, meshes, the flat vertex array, the font and ImGui's
// backend. On false the object is only fit to be destroyed, which is what Create does with it.
bool Renderer::Impl::Init() {
    litProgram = LinkProgram(kLitVertex, kLitFragment, "lit");
    flatProgram = LinkProgram(kFlatVertex, kFlatFragment, "flat");
    if (!litProgram || !flatProgram) return false;
    litViewProj = glGetUniformLocation(litProgram, "uViewProj");
    litLightDir = glGetUniformLocation(litProgram, "uLightDir");
    litLightColor = glGetUniformLocation(litProgram, "uLightColor");
    litSky = glGetUniformLocation(litProgram, "uAmbientSky");
    litGround = glGetUniformLocation(litProgram, "uAmbientGround");
    litCamera = glGetUniformLocation(litProgram, "uCameraPos");
    flatViewProj = glGetUniformLocation(flatProgram, "uViewProj");
    flatPull = glGetUniformLocation(flatProgram, "uPull");

    glGenBuffers(1, &instanceBuffer);
    for (int i = 0; i < kMeshCount; ++i) {
        // The inverse of the mesh index rule: mesh 4 is shape 2 in full detail and mesh 5 the same
        // shape coarse.
        const MeshData mesh = BuildPrimitive(static_cast<PrimitiveShape>(i / 2), i % 2 == 1);
        std::vector<float> interleaved;
        interleaved.reserve(mesh.positions.size() * 6);
        for (size_t v = 0; v < mesh.positions.size(); ++v) {
            // Position and normal alternate, six floats to a vertex, which gives the stride of 6
            // and the normal's offset of 3 floats below.
            interleaved.insert(interleaved.end(), {mesh.positions[v].x, mesh.positions[v].y, mesh.positions[v].z,
                                                   mesh.normals[v].x, mesh.normals[v].y, mesh.normals[v].z});
        }
        ShapeMesh& s = shapes[i];
        glGenVertexArrays(1, &s.vao);
        glBindVertexArray(s.vao);
        glGenBuffers(1, &s.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, s.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
        glGenBuffers(1, &s.indices);
        // The vertex array records this binding, so it has to happen while s.vao is bound; drawing
        // then needs no index buffer bound by hand.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        s.indexCount = static_cast<GLsizei>(mesh.indices.size());
        // Attributes 2 to 9 advance once per instance instead of once per vertex. Their pointers
        // are left to DrawScene, as they depend on where each mesh's instances land in that
        // frame's buffer.
        for (GLuint a = 2; a <= 9; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    glGenVertexArrays(1, &flatVao);
    glBindVertexArray(flatVao);
    glGenBuffers(1, &flatBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, flatBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, color)));
    // Unbound so that later element buffer bindings cannot change flatVao.
    glBindVertexArray(0);

    // Starting capacities, not limits: the lists grow when a scene needs more.
    for (auto& list : instances) list.reserve(1024);
    allInstances.reserve(4096);
    partMatrices.resize(64);
    decals.reserve(8192);
    sprites.reserve(8192);

    IMGUI_CHECKVERSION();
    imgui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing its settings and log files into the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    for (const char* path : kFonts) {
        std::error_code ec;
        // The error_code form reports a path it cannot examine as missing instead of throwing.
        if (!std::filesystem::exists(path, ec)) continue;
        // Glyphs this large need no sub-pixel oversampling, which would triple the
        // atlas's width (and the texture the driver keeps of it).
        ImFontConfig config;
        config.OversampleH = 1;
        font = io.Fonts->AddFontFromFileTTF(path, kFontPixels, &config);
        if (font) break;
    }
    if (!font) {
        Log::Warning("renderer: no rounded font found, using the built-in one");
        font = io.Fonts->AddFontDefault();
    }
    imguiBackend = ImGui_ImplOpenGL3_Init("#version 330 core");
    // Creating the device objects now brings a failure to light at startup. It has to come before
    // UploadFontAtlas, which takes away the font texture the backend has made and puts another in
    // its place.
    if (!imguiBackend || !ImGui_ImplOpenGL3_CreateDeviceObjects()) {
        Log::Error("renderer: the 2D layer could not start");
        return false;
    }
    UploadFontAtlas();
    return true;
}

void Renderer::Impl::UploadFontAtlas() {
    // The backend uploads the atlas as RGBA, though all it holds is white glyphs with their
    // coverage in alpha: one channel, read as alpha through a swizzle, draws the same from
    // a quarter of the memory the driver keeps.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Builds the atlas on first use. The pixels stay owned by the atlas, so they must be uploaded
    // before ClearTexData below.
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    glGenTextures(1, &fontTexture);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Sampling yields white with the stored channel as alpha, so the backend's shader, which
    // multiplies texture by vertex colour, needs no change.
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Rows are one byte per pixel with no padding. GL's default alignment of 4 would skip bytes at
    // the end of each row whose width is not a multiple of 4; the default is put back after the
    // upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    // ImGui copies this id into its draw commands, and the backend binds it as a GL texture name
    // when it draws them.
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture)));
    // Its pixels and the font files it was built from are not needed on this side again.
    atlas.ClearTexData();
    atlas.ClearInputData();
}

// Culls one part against the view, picks its level of detail and appends it to the matching list.
// The matrix must be affine, because its fourth row is dropped, and invertible, because the
// normals need its inverse.
void Renderer::Impl::AddInstance(const ViewFrustum& view, PrimitiveShape shape, const glm::mat4& m,
                                 const glm::vec4& color, const glm::vec3& emission) {
    // The stage is long and the camera sees a stretch of it: what lies outside would only
    // be shaded and clipped away by the processor.
    if (!view.SeesSphere(glm::vec3(m[3]), UnitShapeRadius(m))) return;
    // The inverse transpose keeps normals perpendicular under uneven scaling. For a scale of (1,
    // 0.5, 1) it doubles a normal's y, where the plain matrix would halve it. The shader
    // normalises the result, so its length does not matter.
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
    // The longest column is the part's largest scale. A part scaled (0.1, 0.3, 0.1) counts as 0.3
    // and keeps the fine mesh; at (0.1, 0.15, 0.1) it takes the coarse one. Distance from the
    // camera plays no role.
    const float size =
        std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    const int mesh = static_cast<int>(shape) * 2 + (size < kCoarseBelow ? 1 : 0);
    // glm indexes by column, so the columns of the transpose are the rows that Instance wants.
    const glm::mat4 t = glm::transpose(m);
    instances[mesh].push_back({{t[0], t[1], t[2]}, n[0], n[1], n[2], color, emission});
}

// Gathers everything solid: the posed parts of models, loose primitives and coin particles. They
// all go through AddInstance, so all are culled alike.
void Renderer::Impl::CollectModels(const SceneDrawList& scene, const ViewFrustum& view) {
    for (auto& list : instances) list.clear();
    const auto materials = scene.Materials();
    for (const ModelDraw& draw : scene.Models()) {
        const ModelDef& model = *draw.model;
        if (partMatrices.size() < model.parts.size()) partMatrices.resize(model.parts.size());
        // A pose without layers is passed as null.
        PoseModel(model, draw.pose.layerCount > 0 ? &draw.pose : nullptr, partMatrices);
        for (size_t i = 0; i < model.parts.size(); ++i) {
            const ModelPart& part = model.parts[i];
            // Part slots count from the draw's first material: with firstMaterial 10, slot 2 reads
            // materials[12]. Past the end of the list a part falls back to a default
            // MaterialSample instead of reading outside it.
            const size_t slot = draw.firstMaterial + static_cast<size_t>(part.materialSlot);
            const MaterialSample m = slot < materials.size() ? materials[slot] : MaterialSample{};
            // The part's matrix applies first and the model's placement in the world second.
            AddInstance(view, part.shape, draw.world * partMatrices[i], m.color, m.emission);
        }
    }
    for (const PrimitiveDraw& p : scene.Primitives()) {
        AddInstance(view, p.shape, p.world, p.material.color, p.material.emission);
    }
    for (const ParticleDraw& p : scene.Particles()) {
        // Coins are solid and lit, so they are drawn here as flattened cylinders; CollectParticles
        // skips them, and each particle is drawn once.
        if (p.shape != ParticleShape::Coin) continue;
        // A coin stands on its edge and spins about the vertical.
        const glm::mat4 m = glm::translate(glm::mat4(1.0f), p.position) *
                            glm::rotate(glm::mat4(1.0f), p.rotation, glm::vec3(0, 1, 0)) *
                            glm::rotate(glm::mat4(1.0f), kPi / 2, glm::vec3(1, 0, 0)) *
                            glm::scale(glm::mat4(1.0f), glm::vec3(p.size, p.size * 0.18f, p.size));
        // A quarter of its own colour as emission keeps a coin bright on its shadow side.
        AddInstance(view, PrimitiveShape::Cylinder, m, p.color, glm::vec3(p.color) * 0.25f);
    }
}

// Turns shadows, sectors and trails into plain triangles in world space. Decals do not write
// depth, so they blend in the order they are added: trails over sectors, and sectors over shadows.
// Winding does not matter, as culling is off when they are drawn.
void Renderer::Impl::CollectDecals(const SceneDrawList& scene) {
    decals.clear();
    auto tri = [&](const glm::vec3& a, const glm::vec4& ca, const glm::vec3& b, const glm::vec4& cb, const glm::vec3& c,
                   const glm::vec4& cc) {
        decals.push_back({a, ca});
        decals.push_back({b, cb});
        decals.push_back({c, cc});
    };
    for (const BlobShadowDraw& s : scene.BlobShadows()) {
        constexpr int kSegments = 16;
        const glm::vec3 centre = s.centre + glm::vec3(0, 0.012f, 0);
        // Opacity falls in two steps, slowly to 60 percent of the radius and then down to nothing
        // at the edge. A shadow of opacity 0.5 has 0.5 at the centre, 0.4 on the middle ring and 0
        // outside. All three share one colour, so the fade leaves no tinted fringe.
        const glm::vec4 inner{0.05f, 0.06f, 0.12f, s.opacity};
        const glm::vec4 mid{0.05f, 0.06f, 0.12f, s.opacity * 0.8f};
        const glm::vec4 outer{0.05f, 0.06f, 0.12f, 0.0f};
        for (int i = 0; i < kSegments; ++i) {
            const float a0 = 2 * kPi * i / kSegments;
            const float a1 = 2 * kPi * (i + 1) / kSegments;
            const glm::vec3 d0{std::cos(a0), 0, std::sin(a0)};
            const glm::vec3 d1{std::cos(a1), 0, std::sin(a1)};
            const glm::vec3 m0 = centre + d0 * s.radius * 0.6f;
            const glm::vec3 m1 = centre + d1 * s.radius * 0.6f;
            const glm::vec3 o0 = centre + d0 * s.radius;
            const glm::vec3 o1 = centre + d1 * s.radius;
            // One wedge: a triangle from the centre to the middle ring, then two more for the band
            // out to the edge.
            tri(centre, inner, m0, mid, m1, mid);
            tri(m0, mid, o0, outer, o1, outer);
            tri(m0, mid, o1, outer, m1, mid);
        }
    }
    for (const SectorDraw& s : scene.Sectors()) {
        // About one segment for 4 degrees: 90 degrees gives 22 and a full circle 90, while a
        // narrow 10 degrees is raised from 2 to 4.
        const int segments = std::clamp(static_cast<int>(s.angle / 4.0f), 4, 90);
        const glm::vec3 centre = s.centre + glm::vec3(0, 0.01f, 0);
        const float fill = std::clamp(s.fill, 0.0f, 1.0f);
        const glm::vec4 strong = s.color;
        const glm::vec4 faint{s.color.r, s.color.g, s.color.b, s.color.a * 0.45f};
        // The outline is stronger than the fill but stops at opaque: an alpha of 0.5 becomes 0.9,
        // and 0.6 becomes 1 instead of 1.08.
        const glm::vec4 rim{s.color.r, s.color.g, s.color.b, std::min(1.0f, s.color.a * 1.8f)};
        for (int i = 0; i < segments; ++i) {
            // Yaw 0 faces +z and positive yaw turns toward +x.
            const float y0 = glm::radians(s.yaw - s.angle * 0.5f + s.angle * i / segments);
            const float y1 = glm::radians(s.yaw - s.angle * 0.5f + s.angle * (i + 1) / segments);
            const glm::vec3 d0{std::sin(y0), 0, std::cos(y0)};
            const glm::vec3 d1{std::sin(y1), 0, std::cos(y1)};
            // Three bands share the radius. With radius 5 and fill 0.5, the strong part reaches
            // 2.5, the faint part goes on to 4.7 and the rim takes the rest up to 5.
            const float rf = s.radius * fill;
            const float rr = s.radius * 0.94f;
            if (fill > 0.0f) tri(centre, strong, centre + d0 * rf, strong, centre + d1 * rf, strong);
            // From 0.94 on, the filled part already reaches the rim, and a faint band would run
            // backwards from rf to rr.
            if (fill < 0.94f) {
                tri(centre + d0 * rf, faint, centre + d0 * rr, faint, centre + d1 * rr, faint);
                tri(centre + d0 * rf, faint, centre + d1 * rr, faint, centre + d1 * rf, faint);
            }
            tri(centre + d0 * rr, rim, centre + d0 * s.radius, rim, centre + d1 * s.radius, rim);
            tri(centre + d0 * rr, rim, centre + d1 * s.radius, rim, centre + d1 * rr, rim);
        }
    }
    const auto points = scene.TrailPoints();
    for (const TrailDraw& t : scene.Trails()) {
        // All trails share one point array, and each owns a run of it, oldest point first. With no
        // points the loop never starts, so n - 1 is never worked out for n = 0.
        const glm::vec3* p = points.data() + t.firstPoint;
        const uint32_t n = t.pointCount;
        glm::vec3 prevL{0.0f};
        glm::vec3 prevR{0.0f};
        glm::vec4 prevC{0.0f};
        for (uint32_t i = 0; i < n; ++i) {
            // The direction at a point runs from its predecessor to its successor, which smooths
            // the corners; the two ends use the one neighbour they have. A single point gives a
            // zero vector, caught below.
            const glm::vec3 tangent = p[std::min(i + 1, n - 1)] - p[i > 0 ? i - 1 : 0];
            // The tangent turned a quarter circle within the ground plane: heading (0, 0, 1) gives
            // side (1, 0, 0).
            glm::vec3 side{tangent.z, 0.0f, -tangent.x};
            const float len = glm::length(side);
            // Points that coincide, or lie straight above one another, leave no horizontal
            // direction to normalise; a fixed side avoids dividing by zero.
            side = len > 1e-5f ? side / len : glm::vec3(1, 0, 0);
            // The tail narrows and fades toward the oldest point.
            const float k = n > 1 ? static_cast<float>(i) / (n - 1) : 1.0f;
            const glm::vec3 base = p[i] + glm::vec3(0, 0.02f, 0);
            // Half the width lies on each side. A trail of width 2 is 0.6 wide at its oldest point
            // and the full 2 at its newest.
            const glm::vec3 l = base - side * (t.width * 0.5f * (0.3f + 0.7f * k));
            const glm::vec3 r = base + side * (t.width * 0.5f * (0.3f + 0.7f * k));
            const glm::vec4 c{t.color.r, t.color.g, t.color.b, t.color.a * k};
            // The first point has nothing to join to and only seeds the previous edge; n points
            // make n - 1 quads.
            if (i > 0) {
                tri(prevL, prevC, l, c, r, c);
                tri(prevL, prevC, r, c, prevR, prevC);
            }
            prevL = l;
            prevR = r;
            prevC = c;
        }
    }
}

// Builds a small fan for each particle that is not a coin. The camera's right and up vectors span
// its plane, so it faces the viewer wherever the camera looks.
void Renderer::Impl::CollectParticles(const SceneDrawList& scene, const glm::vec3& right, const glm::vec3& up) {
    sprites.clear();
    for (const ParticleDraw& p : scene.Particles()) {
        if (p.shape == ParticleShape::Coin) continue;
        glm::vec3 u = right;
        glm::vec3 v = up;
        // Ground particles lie flat along world x and z instead, lifted slightly below so that
        // they clear the floor.
        if (p.alignment == ParticleAlignment::Ground) {
            u = {1, 0, 0};
            v = {0, 0, 1};
        }
        const float c = std::cos(p.rotation);
        const float s = std::sin(p.rotation);
        // The plane's axes turned by the particle's rotation and scaled to half its size: at 90
        // degrees ru points along v and rv along -u.
        const glm::vec3 ru = (u * c + v * s) * (p.size * 0.5f);
        const glm::vec3 rv = (v * c - u * s) * (p.size * 0.5f);
        const glm::vec3 centre =
            p.position + (p.alignment == ParticleAlignment::Ground ? glm::vec3(0, 0.015f, 0) : glm::vec3(0));
        const bool star = p.shape == ParticleShape::Star;
        // Eight outline points give a star four long rays with four notches between them; ten are
        // enough for a soft disc.
        const int points = star ? 8 : 10;
        // A star keeps its colour out to the tips, while a disc fades to clear at its edge.
        const glm::vec4 rim = star ? p.color : glm::vec4(p.color.r, p.color.g, p.color.b, 0.0f);
        for (int i = 0; i < points; ++i) {
            const float a0 = 2 * kPi * i / points;
            const float a1 = 2 * kPi * (i + 1) / points;
            // A star alternates long and short rays; a disc is soft toward its rim.
            const float r0 = star ? (i % 2 == 0 ? 1.0f : 0.3f) : 1.0f;
            // Has to agree with r0 of the next segment, or the outline would break. After the last
            // one it does: i + 1 = 8 is even, like point 0.
            const float r1 = star ? ((i + 1) % 2 == 0 ? 1.0f : 0.3f) : 1.0f;
            sprites.push_back({centre, p.color});
            sprites.push_back({centre + (ru * std::cos(a0) + rv * std::sin(a0)) * r0, rim});
            sprites.push_back({centre + (ru * std::cos(a1) + rv * std::sin(a1)) * r1, rim});
        }
    }
}

// Draws a triangle list with the flat program in whatever depth and blend state the caller has
// set. With the default pull of zero the vertices stay where they lie.
void Renderer::Impl::DrawFlat(std::span<const FlatVertex> vertices, const glm::mat4& viewProj, RenderStats& stats,
                              const glm::vec4& pull) {
    if (vertices.empty()) return;
    glUseProgram(flatProgram);
    glUniformMatrix4fv(flatViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform4fv(flatPull, 1, glm::value_ptr(pull));
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatBuffer);
    // Every call replaces the whole buffer, though sky, decals and particles all use it within one
    // frame. GL keeps the old contents for draws already issued, so the calls do not disturb each
    // other.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(FlatVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    stats.drawCalls += 1;
    stats.triangles += static_cast<int>(vertices.size() / 3);
}

// Replays the interface's shape commands into one ImGui draw list and renders it to the bound
// framebuffer. Commands keep their order, so later ones cover earlier ones.
void Renderer::Impl::DrawUi(const ShapeDrawList& ui, const glm::ivec2& size, RenderStats& stats) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(size.x), static_cast<float>(size.y));
    // ImGui wants a positive time step. None of its widgets are used here, so a fixed one will do.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    // This list belongs to no ImGui window, so no window has to be opened and none clips it.
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const float h = static_cast<float>(size.y);
    // The lists are in y-up pixels; ImGui's are y-down.
    auto pt = [h](const glm::vec2& p) { return ImVec2(p.x, h - p.y); };
    // Flipping y swaps which edge is on top, so ImGui's top left corner comes from max.y. In a
    // window 100 high, a rectangle from y 10 to 30 becomes 70 to 90.
    auto rectMin = [h](const Rect& r) { return ImVec2(r.min.x, h - r.max.y); };
    auto rectMax = [h](const Rect& r) { return ImVec2(r.max.x, h - r.min.y); };
    // Hand-written vertices point at the atlas's white pixel, so they show their plain colour and
    // can share a draw call with text.
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    // A fan from the centre through points on a shape's outline, without anti-aliasing
    // so the wedges meet without seams.
    auto radialFan = [&](const glm::vec2& centre, float startDeg, float sweepDeg, ImU32 color, auto&& outline) {
        const int steps = std::max(2, static_cast<int>(std::abs(sweepDeg) / 4.0f));
        // The reservation has to match the writes below exactly: a centre and steps + 1 outline
        // points, with three indices per wedge. Two steps take 4 vertices and 6 indices.
        dl->PrimReserve(steps * 3, steps + 2);
        // Read after the reservation, which can restart the numbering when 16-bit indices run out,
        // and before the first vertex is written, which moves it on.
        const ImDrawIdx base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
        dl->PrimWriteVtx(pt(centre), white, color);
        for (int i = 0; i <= steps; ++i) {
            const float a = glm::radians(startDeg + sweepDeg * i / steps);
            dl->PrimWriteVtx(pt(outline(glm::vec2(std::cos(a), std::sin(a)))), white, color);
        }
        for (int i = 0; i < steps; ++i) {
            dl->PrimWriteIdx(base);
            dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
            dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + i));
        }
    };
    // Counts only the clips pushed by commands; the push and pop inside the image case balance
    // themselves.
    int clipDepth = 0;
    for (const ShapeCommand& c : ui.Commands()) {
        const ImU32 color = ToImColor(c.color);
        switch (c.kind) {
            case ShapeCommandKind::Rect: dl->AddRectFilled(rectMin(c.rect), rectMax(c.rect), color, c.radius); break;
            case ShapeCommandKind::RectOutline:
                dl->AddRect(rectMin(c.rect), rectMax(c.rect), color, c.radius, 0, c.thickness);
                break;
            case ShapeCommandKind::Image: {
                const float amount = c.fill.amount;
                if (amount <= 0.0f) break;
                if (c.fill.method == FillMethod::Radial360) {
                    const glm::vec2 centre = c.rect.Center();
                    const glm::vec2 half = 0.5f * c.rect.Size();
                    const float start = RadialStartDegrees(c.fill.origin);
                    // Angles grow anticlockwise in the list's y-up space, so a clockwise sweep is
                    // negative: a clockwise quarter is -90 degrees.
                    const float sweep = (c.fill.clockwise ? -360.0f : 360.0f) * amount;
                    radialFan(centre, start, sweep, color, [&](glm::vec2 d) {
                        // Where the ray from the centre leaves the rectangle.
                        const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : FLT_MAX;
                        const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : FLT_MAX;
                        // The nearer of the two edges wins. With half sizes 50 and 20, the 45
                        // degree ray meets the sides at 70.7 and the top at 28.3, so the point
                        // lies 20 right and 20 up, on the top edge.
                        return centre + d * std::min(tx, ty);
                    });
                    break;
                }
                // The part left visible. It starts as the whole rectangle, so a fill method not
                // handled below shows the image in full.
                Rect part = c.rect;
                const glm::vec2 sz = c.rect.Size();
                if (c.fill.method == FillMethod::Vertical) {
                    // Filling from the top keeps the upper end: for y from 0 to 100 and an amount
                    // of 0.3, the visible part is 70 to 100.
                    if (c.fill.origin == FillOrigin::Top) part.min.y = c.rect.max.y - sz.y * amount;
                    else part.max.y = c.rect.min.y + sz.y * amount;
                } else if (c.fill.method == FillMethod::Horizontal) {
                    if (c.fill.origin == FillOrigin::Right) part.min.x = c.rect.max.x - sz.x * amount;
                    else part.max.x = c.rect.min.x + sz.x * amount;
                }
                // Clipping the whole shape keeps its rounded corners where it is cut.
                dl->PushClipRect(rectMin(part), rectMax(part), true);
                dl->AddRectFilled(rectMin(c.rect), rectMax(c.rect), color, c.radius);
                dl->PopClipRect();
                break;
            }
            case ShapeCommandKind::Circle: {
                // For a circle, rect.min holds the centre and not a corner.
                const glm::vec2 centre = c.rect.min;
                if (c.fill.amount >= 1.0f) {
                    // A segment count of 0 lets ImGui choose one to suit the radius.
                    dl->AddCircleFilled(pt(centre), c.radius, color, 0);
                } else if (c.fill.amount > 0.0f) {
                    radialFan(centre, RadialStartDegrees(c.fill.origin),
                              (c.fill.clockwise ? -360.0f : 360.0f) * c.fill.amount, color,
                              [&](glm::vec2 d) { return centre + d * c.radius; });
                }
                break;
            }
            case ShapeCommandKind::Line: dl->AddLine(pt(c.rect.min), pt(c.rect.max), color, c.thickness); break;
            case ShapeCommandKind::Text: {
                const std::string_view text = ui.TextOf(c);
                const char* begin = text.data();
                const char* end = text.data() + text.size();
                // The maximum width and the zero wrap width keep the text on the lines it came
                // with.
                const ImVec2 box = font->CalcTextSizeA(c.size, FLT_MAX, 0.0f, begin, end);
                // The pivot says which point of the text box lands on rect.min: (0, 0) is the
                // lower left corner, (1, 1) the upper right. With h 100, y 40, a box 20 high and
                // pivot.y 0.5, the top is 50 and the box spans 50 to 70, centred on 60, which is y
                // 40 flipped.
                const ImVec2 topLeft(c.rect.min.x - c.pivot.x * box.x, h - c.rect.min.y - (1.0f - c.pivot.y) * box.y);
                if (c.outlineWidth > 0.0f) {
                    const ImU32 outline = ToImColor(c.outlineColor);
                    const float w = c.outlineWidth;
                    // The outline is the same text drawn eight times around a circle, 45 degrees
                    // apart, beneath the real one. An outlined text therefore costs nine times the
                    // glyphs.
                    for (int i = 0; i < 8; ++i) {
                        const float a = 2 * kPi * i / 8;
                        dl->AddText(font, c.size, ImVec2(topLeft.x + w * std::cos(a), topLeft.y + w * std::sin(a)),
                                    outline, begin, end);
                    }
                }
                dl->AddText(font, c.size, topLeft, color, begin, end);
                break;
            }
            case ShapeCommandKind::PushClip:
                // Passing true intersects with the clip already in force, so a nested clip can
                // never show more than the one around it.
                dl->PushClipRect(rectMin(c.rect), rectMax(c.rect), true);
                ++clipDepth;
                break;
            case ShapeCommandKind::PopClip:
                // An unmatched pop would trip ImGui's own checks; it is dropped instead.
                if (clipDepth > 0) {
                    dl->PopClipRect();
                    --clipDepth;
                }
                break;
        }
    }
    // Clips left open by the commands are closed here, because ImGui expects its stack to be
    // balanced when the frame ends.
    for (; clipDepth > 0; --clipDepth) dl->PopClipRect();
    stats.uiCommands = static_cast<int>(ui.Commands().size());
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    // FoldClipRects works on the lists in place, so the totals are counted afresh after it to
    // agree with what the backend is handed.
    data->TotalVtxCount = data->TotalIdxCount = 0;
    for (ImDrawList* list : std::span(data->CmdLists, static_cast<size_t>(data->CmdListsCount))) {
        FoldClipRects(*list, size.x, size.y, clipFold);
        data->TotalVtxCount += list->VtxBuffer.Size;
        data->TotalIdxCount += list->IdxBuffer.Size;
        stats.drawCalls += list->CmdBuffer.Size;
    }
    ImGui_ImplOpenGL3_RenderDrawData(data);
}

// Null when Init fails, with the cause in the log; destroying impl then frees whatever had been
// made. The window is kept by pointer and has to outlive the renderer.
std::unique_ptr<Renderer> Renderer::Create(Window& window) {
    auto impl = std::make_unique<Impl>();
    impl->window = &window;
    if (!impl->Init()) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here and not in the header, because destroying the unique_ptr needs Impl to be a
// complete type.
Renderer::~Renderer() = default;

// Uses the same font and the same call as DrawUi, so a layout based on this size matches what is
// drawn.
glm::vec2 Renderer::MeasureText(std::string_view text, float size) const {
    const ImVec2 box = impl_->font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    return {box.x, box.y};
}

// Draws the 3D view into the framebuffer already bound. The aspect is passed apart from the size
// because it is the window's: rounding a smaller target would shift it slightly and distort the
// picture.
void Renderer::Impl::DrawScene(const SceneDrawList& scene, const glm::ivec2& size, float aspect, RenderStats& stats) {
    glViewport(0, 0, size.x, size.y);
    // glClear obeys both the scissor box and the depth mask. A scissor left on would clear only
    // part of the picture, and a mask left off would keep the old depth.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(scene.sky.bottom.r, scene.sky.bottom.g, scene.sky.bottom.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const glm::mat4 viewProj = scene.camera.ViewProjection(aspect);

    CollectModels(scene, ViewFrustum(viewProj));
    // Ordered within each mesh only, since a mesh is drawn in one call; the meshes themselves go
    // in index order.
    for (auto& list : instances) SortNearestFirst(list, scene.camera.position);
    allInstances.clear();
    // Where each mesh's instances begin in the joined list: lists of 3, 0 and 5 start at 0, 3 and
    // 3.
    std::array<size_t, kMeshCount> first{};
    for (int i = 0; i < kMeshCount; ++i) {
        first[i] = allInstances.size();
        allInstances.insert(allInstances.end(), instances[i].begin(), instances[i].end());
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view flips z, which mirrors the winding: outward faces arrive clockwise.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    if (!allInstances.empty()) {
        glUseProgram(litProgram);
        const Lighting& light = scene.lighting;
        // A direction of almost no length cannot be normalised without producing NaN, so light
        // then falls straight down.
        const glm::vec3 lightDir =
            glm::length(light.direction) > 1e-6f ? glm::normalize(light.direction) : glm::vec3(0, -1, 0);
        glUniformMatrix4fv(litViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(litLightDir, 1, glm::value_ptr(lightDir));
        glUniform3fv(litLightColor, 1, glm::value_ptr(light.color));
        glUniform3fv(litSky, 1, glm::value_ptr(light.ambientSky));
        glUniform3fv(litGround, 1, glm::value_ptr(light.ambientGround));
        glUniform3fv(litCamera, 1, glm::value_ptr(scene.camera.position));
        // Has to stay bound through the loop below, because glVertexAttribPointer ties each
        // attribute to the array buffer bound at that moment.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(allInstances.size() * sizeof(Instance)),
                     allInstances.data(), GL_STREAM_DRAW);
        for (int i = 0; i < kMeshCount; ++i) {
            const GLsizei count = static_cast<GLsizei>(instances[i].size());
            if (count == 0) continue;
            const ShapeMesh& s = shapes[i];
            glBindVertexArray(s.vao);
            // Choosing a first instance in the draw call itself needs GL 4.2; moving the attribute
            // pointers to the mesh's first instance does the same in 3.3.
            const size_t base = first[i] * sizeof(Instance);
            auto at = [base](size_t offset) { return reinterpret_cast<void*>(base + offset); };
            for (GLuint row = 0; row < 3; ++row) {
                glVertexAttribPointer(2 + row, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                      at(offsetof(Instance, rows) + row * sizeof(glm::vec4)));
            }
            glVertexAttribPointer(5, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, normal0)));
            glVertexAttribPointer(6, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, normal1)));
            glVertexAttribPointer(7, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, normal2)));
            glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, color)));
            glVertexAttribPointer(9, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, emission)));
            glDrawElementsInstanced(GL_TRIANGLES, s.indexCount, GL_UNSIGNED_INT, nullptr, count);
            stats.drawCalls += 1;
            stats.instances += count;
            // Three indices make a triangle: 10 instances of a 36-index mesh count as 120.
            stats.triangles += count * s.indexCount / 3;
        }
    }

    // Everything after the models is drawn by one program in one pipeline state (blended,
    // depth-tested, not writing depth): the software rasteriser compiles and keeps code for
    // each combination of program, vertex layout and state it meets.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends as usual, but alpha adds up as coverage, so an opaque target stays opaque: 0.3
    // over 1 gives 0.3 + 1 * 0.7 = 1. With the colour factors it would sink to 0.79.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // The sky lies exactly at the cleared depth of 1, which GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    // The sky goes behind everything drawn so far, at the far plane; drawing it after the
    // models lets the depth test skip the pixels they cover, which a software rasteriser
    // feels. It is opaque, so blending leaves its colours as they are.
    if (scene.sky.top != scene.sky.bottom) {
        const glm::vec4 top(glm::vec3(scene.sky.top), 1.0f);
        const glm::vec4 bottom(glm::vec3(scene.sky.bottom), 1.0f);
        const std::array<FlatVertex, 6> sky = {{{{-1, -1, 1}, bottom},
                                                {{1, -1, 1}, bottom},
                                                {{1, 1, 1}, top},
                                                {{-1, -1, 1}, bottom},
                                                {{1, 1, 1}, top},
                                                {{-1, 1, 1}, top}}};
        // The corners are already in clip space, so the matrix is the identity. With equal colours
        // the quad is left out, as the clear has painted that colour.
        DrawFlat(sky, glm::mat4(1.0f), stats);
    }

    // Translucent layers: ground decals, then particles, tested against the scene's
    // depth but not writing it.
    CollectDecals(scene);
    // With a 60 degree view over 720 rows this is 1.047 / 720, about 0.00145 radians. It uses the
    // target's height, so a smaller target, with its coarser pixels, pulls decals further.
    const float pixelAngle = glm::radians(scene.camera.fovY) / static_cast<float>(std::max(size.y, 1));
    DrawFlat(decals, viewProj, stats, glm::vec4(scene.camera.position, pixelAngle));
    CollectParticles(scene, scene.camera.Right(), scene.camera.Up());
    DrawFlat(sprites, viewProj, stats);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Binds an off-screen target of this size, building it only when the size has changed. On false
// the window's framebuffer is bound instead, so the caller can go straight on to draw there.
bool Renderer::Impl::BindSceneTarget(const glm::ivec2& size) {
    if (sceneTarget && sceneTargetSize == size) {
        glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget);
        return true;
    }
    DeleteSceneTarget();
    glGenFramebuffers(1, &sceneTarget);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget);
    glGenTextures(1, &sceneColor);
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default filter expects mipmaps, and this texture has none.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
    glGenRenderbuffers(1, &sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("renderer: no off-screen target of " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                     "; the 3D view is drawn at full scale");
        DeleteSceneTarget();
        return false;
    }
    sceneTargetSize = size;
    return true;
}

// Safe to call with no target, as GL ignores the zero names. Framebuffer 0 is bound first, so
// drawing falls back to the window.
void Renderer::Impl::DeleteSceneTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &sceneTarget);
    glDeleteTextures(1, &sceneColor);
    glDeleteRenderbuffers(1, &sceneDepth);
    sceneTarget = sceneColor = sceneDepth = 0;
    sceneTargetSize = glm::ivec2(0);
}

// Only stored here; the next Render resizes or drops the target to suit.
void Renderer::SetRenderScale(float scale) { impl_->renderScale = std::clamp(scale, kLowestRenderScale, 1.0f); }

float Renderer::RenderScale() const { return impl_->renderScale; }

void Renderer::Render(const SceneDrawList& scene, const ShapeDrawList& ui) {
    Impl& r = *impl_;
    // The draw methods add to these counts, so they start from zero in every frame.
    stats_ = {};
    const glm::ivec2 size = r.window->DrawableSize();
    const float aspect = size.y > 0 ? static_cast<float>(size.x) / size.y : 1.0f;
    // Fill is what a software rasteriser pays for: below full scale the 3D view is drawn
    // into a smaller target and stretched over the window; the interface is drawn after,
    // at full resolution, so its text stays sharp.
    const glm::ivec2 sceneSize = glm::max(glm::ivec2(1), glm::ivec2(glm::round(glm::vec2(size) * r.renderScale)));
    // At 0.5 a 1280x720 window gets a 640x360 target. A scale so near 1 that rounding gives back
    // the window's size needs no target, and if none can be made the view is drawn straight to the
    // window.
    if (sceneSize != size && r.BindSceneTarget(sceneSize)) {
        r.DrawScene(scene, sceneSize, aspect, stats_);
        glViewport(0, 0, size.x, size.y);
        // The driver's own blit was the cheapest stretch measured; on llvmpipe it still
        // costs a full-window shading pass, which the automatic scale weighs.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, r.sceneTarget);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Only colour is copied: the interface does not use the scene's depth, and GL allows
        // linear filtering for colour alone.
        glBlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // The interface has to land in the window, after the stretch, or the blit would cover it.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        stats_.drawCalls += 1;
    } else {
        // Back at full scale, the target's memory is given back.
        if (r.sceneTarget) r.DeleteSceneTarget();
        r.DrawScene(scene, size, aspect, stats_);
    }
    r.DrawUi(ui, size, stats_);
}

}  // namespace herd
