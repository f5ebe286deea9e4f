// The reference for the window's memory and frame rate: an SDL2 window with an OpenGL 3.3
// core context on the same driver as the game's, clearing and drawing one triangle a frame,
// the least a GL program does (the first shader is what starts the driver's compiler). It is
// no part of the game: bench_window_memory_bench runs it and compares its peak memory with
// the game's, bench_window_fps_bench its median frame (printed at the end) with the game's.
//     bench_bare_window [frames = 300]
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/frontend/window.h"

namespace {

const char* kVertex = R"(#version 330 core
void main() { gl_Position = vec4(vec2(gl_VertexID & 1, gl_VertexID >> 1) - 0.5, 0.0, 1.0); }
)";
const char* kFragment = R"(#version 330 core
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.6, 0.2, 1.0); }
)";

GLuint Shader(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace herd;
    const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 300;
    if (frames <= 0) {
        std::fprintf(stderr, "usage: %s [frames > 0]\n", argv[0]);
        return 2;
    }
    Log::SetStderr(false);
    auto window = Window::Create();
    if (!window) {
        std::fprintf(stderr, "bench_bare_window: no display (run under xvfb-run)\n");
        return 1;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, Shader(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, Shader(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::fprintf(stderr, "bench_bare_window: the triangle's shader does not link\n");
        return 1;
    }
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    std::vector<double> times;
    times.reserve(static_cast<size_t>(std::min(frames, 100000L)));
    for (long i = 0; i < frames && !window->QuitRequested(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        window->PollEvents();
        glClearColor(0.4f, 0.6f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        window->Swap();
        // The first frames bring up the driver's code for the triangle: left out.
        if (i >= 10)
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (!times.empty()) {
        std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
        std::printf("frame_ms_median %.4f\n", times[times.size() / 2]);
    }
    return 0;
}
