/*
 * Starts one headless OpenGL 3.3 core context through Mesa's surfaceless EGL platform, once per
 * process, and gives GL tests what they need to draw with it: shader program building, a
 * per-variant cache of vorl programs read from the data folder, float render targets and a draw
 * call that uploads a shape's curve and band textures, vertices and parameters. StartGL must
 * succeed first, because every other function here issues GL calls on the context it makes
 * current. DrawVorlImage wraps DrawVorl: it makes a target, clears it to -1, draws, and reads the
 * pixels back as RGBA floats. Each call deletes the GL objects it creates before it returns,
 * except shaders that become part of a program and the programs themselves, which the caller or
 * GetVorlProgram's cache keeps.
 */
#include "gl/GLHarness.h"

#include "support/MesaLeakSuppressions.h"
#include "support/BuildFolders.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include <gtest/gtest.h>

// Mesa keeps a few allocations until process exit; LeakSanitizer reports them in every GL test
// program. Only programs that link this harness carry these suppressions.
extern "C" const char *__lsan_default_suppressions()
{
    // LeakSanitizer calls this hook once at start-up and reads the returned text as its
    // suppression list.
    return OQ_MESA_LEAK_SUPPRESSIONS;
}

namespace oq::test {

namespace {

// Records whether a start was tried, whether it worked and why not, so the EGL set-up runs at most
// once and later calls report its first outcome.
struct GLState
{
    bool tried = false;
    bool started = false;
    std::string error;
};

// A function-local static, built on the first call.
GLState &State()
{
    static GLState state;
    return state;
}

// Fills error and returns false at the first EGL step that fails.
bool Start(std::string &error)
{
    // The last argument 0 keeps any value already in the environment. Otherwise Mesa is asked to
    // report GL 3.3 and GLSL 330, which the context request and the shaders need.
    setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
    setenv("MESA_GLSL_VERSION_OVERRIDE", "330", 0);

    // An extension entry point, so it must be fetched at run time. It is null when this EGL does
    // not export it.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
    {
        error = "EGL has no eglGetPlatformDisplayEXT";
        return false;
    }
    // The surfaceless platform needs no window system, so tests can run without a display server.
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
    {
        error = "cannot open the surfaceless EGL display";
        return false;
    }
    // EGL binds OpenGL ES by default; desktop OpenGL has to be chosen before the context is
    // created.
    if (!eglBindAPI(EGL_OPENGL_API))
    {
        error = "EGL cannot bind OpenGL";
        return false;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // Only one matching config is asked for; a count below 1 means none matched.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1)
    {
        error = "EGL has no OpenGL config";
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
    {
        error = "cannot create an OpenGL 3.3 core context";
        return false;
    }
    // With no surface, drawing works only into framebuffer objects such as RenderTarget.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
    {
        error = "cannot make the context current without a surface";
        return false;
    }
    return true;
}

// Returns the shader name, or 0 on failure after appending the info log to *log when log is given.
// Reading at most size - 1 bytes keeps the zeroed last byte as a terminator.
GLuint CompileStage(GLenum stage, const std::string &source, std::string *log)
{
    GLuint shader = glCreateShader(stage);
    const char *text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (!status)
    {
        char buffer[4096] = {};
        glGetShaderInfoLog(shader, sizeof(buffer) - 1, nullptr, buffer);
        if (log) *log += buffer;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}   // namespace

// Only the first call tries to start. Later calls return the stored result and copy the stored
// message, so a failed start is never retried, and a success leaves *error empty.
bool StartGL(std::string *error)
{
    GLState &state = State();
    if (!state.tried)
    {
        state.tried = true;
        state.started = Start(state.error);
    }
    if (error) *error = state.error;
    return state.started;
}

// Both stages are compiled even when the first fails, so *log collects both compile logs. Shaders
// deleted after linking stay alive while they are attached to the program. *program is written
// only on success.
bool BuildProgram(const std::string &vertex, const std::string &fragment, GLuint *program, std::string *log)
{
    GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex, log);
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragment, log);
    if (!vs || !fs)
    {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint status = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &status);
    if (!status)
    {
        char buffer[4096] = {};
        glGetProgramInfoLog(p, sizeof(buffer) - 1, nullptr, buffer);
        if (log) *log += buffer;
        glDeleteProgram(p);
        return false;
    }
    *program = p;
    return true;
}

// Keeps each variant's program for the whole process. The variant becomes two uppercase hex
// digits, so variant 10 reads "/vorlfs0A.glsl" together with the shared "/vorlvs00.glsl". A failed
// build marks the test failed and caches 0, which later calls return without rebuilding.
GLuint GetVorlProgram(uint32_t variant)
{
    static std::map<uint32_t, GLuint> programs;
    auto found = programs.find(variant);
    if (found != programs.end()) return found->second;
    std::string vertex;
    std::string pixel;
    char name[32];
    std::snprintf(name, sizeof(name), "/vorlfs%02X.glsl", variant);
    EXPECT_TRUE(ReadTextFile(DataFolder() + "/vorlvs00.glsl", &vertex));
    EXPECT_TRUE(ReadTextFile(DataFolder() + name, &pixel)) << name;
    GLuint program = 0;
    std::string log;
    EXPECT_TRUE(BuildProgram(vertex, pixel, &program, &log)) << log;
    programs[variant] = program;
    return program;
}

// Binary mode leaves the bytes unchanged. *text is cleared only after the open succeeds. The
// result is false on an open or read error.
bool ReadTextFile(const std::string &path, std::string *text)
{
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    text->clear();
    char buffer[8192];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0) text->append(buffer, count);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// RGBA32F keeps shader outputs unclamped and at full float precision for read-back. The new
// framebuffer stays bound after construction.
RenderTarget::RenderTarget(int32_t width_, int32_t height_) : width(width_), height(height_)
{
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
}

RenderTarget::~RenderTarget()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}

// Binds the framebuffer as a side effect, since the status query applies to the bound one.
bool RenderTarget::Complete() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void RenderTarget::Bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Returns four floats per pixel with rows ordered from the bottom, GL's origin. The size is
// computed in size_t so width times height cannot overflow int.
std::vector<float> RenderTarget::Read() const
{
    std::vector<float> pixels(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, pixels.data());
    return pixels;
}

// Copies the half-float curve texture and the band texture with their sizes; every other field of
// data keeps its value.
void SetShapeTextures(VorlDrawData *data, const VorlTestShape &shape)
{
    data->curveWidth = shape.curveWidth;
    data->curveHeight = shape.curveHeight;
    data->curveHalves = shape.curveHalves;
    data->bandWidth = shape.bandWidth;
    data->bandHeight = shape.bandHeight;
    data->bandTexels = shape.bandTexels;
}

// Row-major with the translation in column 3, mapping pixels to clip space: x' = 2x/width - 1, so
// with width 200, x = 100 gives 0. When yDown is set, y' = 1 - 2y/height, so pixel row 0 lands at
// the top edge.
void SetPixelMatrix(VorlDrawData *data, int32_t width, int32_t height, bool yDown)
{
    std::memset(data->matrix, 0, sizeof(data->matrix));
    data->matrix[0][0] = 2.0F / float(width);
    data->matrix[0][3] = -1;
    data->matrix[1][1] = (yDown ? -2.0F : 2.0F) / float(height);
    data->matrix[1][3] = yDown ? 1 : -1;
    data->matrix[3][3] = 1;
}

bool DrawVorlImage(GLuint program, VorlDrawData &data, int32_t width, int32_t height, std::vector<float> *image,
                   std::string *error)
{
    RenderTarget target(width, height);
    if (!target.Complete())
    {
        if (error) *error = "incomplete framebuffer";
        return false;
    }
    target.Bind();
    // Bind cleared the target to 0; a second clear to -1 lets pixels the draw never writes be told
    // apart from written zeros.
    glClearColor(-1, -1, -1, -1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The image is read even when the draw reports an error.
    bool drawn = DrawVorl(program, data, width, height, error);
    *image = target.Read();
    return drawn;
}

bool DrawVorl(GLuint program, VorlDrawData &data, int32_t width, int32_t height, std::string *error)
{
    // The curve texture goes on unit 0 and the band texture on unit 1, matching the sampler
    // uniforms set below.
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (data.curveFloat)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, data.curveWidth, data.curveHeight, 0, GL_RGBA, GL_FLOAT, data.curveFloats.data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, data.curveWidth, data.curveHeight, 0, GL_RGBA, GL_HALF_FLOAT, data.curveHalves.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    // Integer textures cannot be filtered linearly; without NEAREST this texture would be
    // incomplete.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG16UI, data.bandWidth, data.bandHeight, 0, GL_RG_INTEGER, GL_UNSIGNED_SHORT, data.bandTexels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    GLuint vertexArray = 0;
    GLuint buffers[3] = {};
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(3, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size()), data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    // The size is doubled because each index is two bytes, matching the GL_UNSIGNED_SHORT draw
    // below.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.triangles.size() * 2), data.triangles.data(), GL_STATIC_DRAW);

    // The byte offsets give the vertex layout. Attribute 1 covers bytes 16 to 23 and attribute 5
    // bytes 24 to 31 as two unconverted integers. With an 80-byte stride attribute 4 is four
    // floats; otherwise it is four normalized bytes.
    const GLsizei stride = data.vertexStride;
    auto offset = [](uintptr_t bytes) { return reinterpret_cast<const void *>(bytes); };
    for (GLuint location = 0; location < 6; ++location) glEnableVertexAttribArray(location);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, offset(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, offset(16));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, offset(32));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, offset(48));
    if (stride == 80) glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, offset(64));
    else glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(64));
    glVertexAttribIPointer(5, 2, GL_UNSIGNED_INT, stride, offset(24));

    float params[24] = {};  // the colour constant (last four) stays zero: vertex colours as they are
    // The 16 matrix entries are copied in row order, followed by the target's width and height at
    // indices 16 and 17.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) params[row * 4 + column] = data.matrix[row][column];
    params[16] = float(width);
    params[17] = float(height);
    glBindBuffer(GL_UNIFORM_BUFFER, buffers[2]);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(params), params, GL_STATIC_DRAW);

    glUseProgram(program);
    GLuint block = glGetUniformBlockIndex(program, "ParamStruct");
    // The ParamStruct block and the buffer holding params meet at binding point 0.
    glUniformBlockBinding(program, block, 0);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, buffers[2]);
    glUniform1i(glGetUniformLocation(program, "vorl_curveTexture"), 0);
    glUniform1i(glGetUniformLocation(program, "vorl_bandTexture"), 1);

    // Blending, depth testing and culling are turned off, so each fragment is written as the
    // shader outputs it and triangles of either winding are drawn.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    GLuint query = 0;
    glGenQueries(1, &query);
    // Counts the samples that pass for data.samplesPassed. Reading GL_QUERY_RESULT waits until the
    // draw has finished.
    glBeginQuery(GL_SAMPLES_PASSED, query);
    glDrawElements(GL_TRIANGLES, GLsizei(data.triangles.size()), GL_UNSIGNED_SHORT, nullptr);
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
    glDeleteQueries(1, &query);
    data.samplesPassed = samples;

    // The error flag is read before the deletions so that errors from cleanup are not counted, and
    // the objects are freed on both paths.
    GLenum status = glGetError();
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(3, buffers);
    glDeleteTextures(2, textures);
    if (status != GL_NO_ERROR)
    {
        if (error) *error = "GL error " + std::to_string(status);
        return false;
    }
    return true;
}

}   // namespace oq::test
