/*
 * Draws a scene and a 2D overlay through OpenGL ES 3. A frame sorts its cameras, and for each one
 * binds a framebuffer, clears it, collects the visible sub-meshes, sorts them and draws them; the
 * overlay comes last, on the screen. Shaders, textures and meshes get their GPU objects on first
 * use, stored in the slot of the engine object and renewed when its version or the context
 * changes. The renderer caches the GL state it last set, so code that changes GL directly must
 * also correct or reset that cache. A GL context must be current throughout.
 */
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Frustum.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderable.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

#include <GLES3/gl3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// The context the GPU objects below belong to. A renderer made for a new context bumps it; objects
// of an older context are then re-created, and their dead names are not deleted.
std::uint32_t g_liveContext = 0;
// The last context id handed out. Ids start at 1, so a live context of 0 matches no object, and
// anything destroyed after the renderer makes no GL calls.
std::uint32_t g_nextContext = 0;

// The buffers and vertex array of one mesh. It takes the live context's id when it is made, and
// its destructor deletes names only while that id is still live, because a newer context may use
// the same numbers for other objects.
struct GlMesh final : GpuResource {
    std::uint32_t context = g_liveContext;
    GLuint vao = 0;
    GLuint buffers[5] = {};  // positions, uvs, colours, normals, indices
    // Counted in indices, not bytes; Draw multiplies by 4 to get the byte offset. A count of 0
    // means the sub-mesh is not drawn.
    struct Range {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    Range subMeshes[Mesh::kMaxSubMeshes];
    std::size_t vertexCount = 0;
    bool hasColors = false;

    ~GlMesh() override {
        if (context != g_liveContext) return;
        glDeleteBuffers(5, buffers);
        glDeleteVertexArrays(1, &vao);
    }
};

// A texture and, for a render target, the framebuffer and depth buffer that let cameras draw into
// it; for other textures those two names stay 0.
struct GlTexture final : GpuResource {
    std::uint32_t context = g_liveContext;
    GLuint texture = 0;
    GLuint framebuffer = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
    // Set once a camera has bound this target. ReadTarget refuses until then, since the storage is
    // allocated without contents.
    bool drawn = false;

    ~GlTexture() override {
        if (context != g_liveContext) return;
        glDeleteTextures(1, &texture);
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (depth) glDeleteRenderbuffers(1, &depth);
    }
};

// Uniforms the renderer fills from its own data. One marked Other is looked up by name in the
// material, then in the scene's global values.
enum class Builtin {
    Mvp,
    ObjectToWorld,
    ViewProjection,
    CameraPosition,
    MainTexture,
    MainTextureSt,
    Color,
    Cutoff,
    Time,
    FogColor,
    FogStart,
    FogEnd,
    Other,
};

struct NamedBuiltin {
    const char* name;
    Builtin kind;
};
// Names must match exactly. To add an entry, give it a case in ApplyMaterial too, or its uniform
// falls into the default branch and is never set there.
constexpr NamedBuiltin kBuiltinUniforms[] = {
    {"_MatrixMVP", Builtin::Mvp},
    {"_ObjectToWorld", Builtin::ObjectToWorld},
    {"_MatrixVP", Builtin::ViewProjection},
    {"_WorldSpaceCameraPos", Builtin::CameraPosition},
    {"_MainTex", Builtin::MainTexture},
    {"_MainTex_ST", Builtin::MainTextureSt},
    {"_Color", Builtin::Color},
    {"_Cutoff", Builtin::Cutoff},
    {"_Time", Builtin::Time},
    {"_FogColor", Builtin::FogColor},
    {"_FogStart", Builtin::FogStart},
    {"_FogEnd", Builtin::FogEnd},
};

// One active uniform as the linked program reports it; the type decides how many components
// SetUniformValue sends.
struct Uniform {
    std::string name;
    GLint location;
    GLenum type;
    Builtin kind;
};

struct GlProgram final : GpuResource {
    std::uint32_t context = g_liveContext;
    GLuint program = 0;
    // Keeps a broken shader from being compiled and logged again on every draw: the failed object
    // stays in the slot, and Program returns null for it.
    bool failed = false;
    std::vector<Uniform> uniforms;
    // Locations of the uniforms that change with each object, kept apart so that Draw need not
    // search the list. A location of -1 means the program does not use that uniform.
    GLint mvp = -1, objectToWorld = -1, color = -1;

    ~GlProgram() override {
        if (context == g_liveContext && program) glDeleteProgram(program);
    }
};

// Returns 0 on failure, after logging the driver's message, cut to fit the buffer. On success the
// caller owns the shader name and must delete it.
GLuint CompileStage(GLenum stage, const std::string& source, const std::string& name) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        LogError("Shader {} does not compile: {}", name, log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Sends as many components as the shader declares, so callers can pass a vec4 for any of the
// handled types: a float takes x, a vec2 takes x and y. An int truncates x, so 2.7 becomes 2.
// Other types, such as matrices and samplers, are left untouched.
void SetUniformValue(const Uniform& u, const glm::vec4& v) {
    switch (u.type) {
        case GL_FLOAT:
            glUniform1f(u.location, v.x);
            break;
        case GL_FLOAT_VEC2:
            glUniform2f(u.location, v.x, v.y);
            break;
        case GL_FLOAT_VEC3:
            glUniform3f(u.location, v.x, v.y, v.z);
            break;
        case GL_FLOAT_VEC4:
            glUniform4f(u.location, v.x, v.y, v.z, v.w);
            break;
        case GL_INT:
            glUniform1i(u.location, int(v.x));
            break;
        default:
            break;
    }
}

// One sub-mesh to draw for the current camera. The pointers are borrowed from the scene, and
// Collect rebuilds the list for each camera.
struct DrawItem {
    const Renderable* renderable;
    const Material* material;
    int subMesh;
    int queue;
    float distance;
};

class GlRenderer final : public Renderer {
  public:
    GlRenderer() {
        // The new id must be live before any GPU object is made, because each one copies it on
        // construction.
        _context = ++g_nextContext;
        g_liveContext = _context;
        glGenVertexArrays(1, &_overlayVao);
        glGenBuffers(2, _overlayBuffers);
        glBindVertexArray(_overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, _overlayBuffers[0]);
        // The index buffer binding is stored in the vertex array, so this must happen while the
        // overlay's array is bound. DrawOverlay relies on it and binds only the vertex buffer
        // again.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _overlayBuffers[1]);
        auto stride = GLsizei(sizeof(DrawList2D::Vertex));
        glEnableVertexAttribArray(0);
        // Two floats per position; GL fills in z = 0 and w = 1, which lies inside the -1..1 depth
        // range of the overlay's projection.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              (void*)offsetof(DrawList2D::Vertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(DrawList2D::Vertex, uv));
        glEnableVertexAttribArray(2);
        // Normalised bytes: 255 reaches the shader as 1.0 and 0 as 0.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              (void*)offsetof(DrawList2D::Vertex, color));
        glBindVertexArray(0);
        // Stands in where a material or overlay command has no texture, so that sampling yields
        // white and the colour passes unchanged. Its GPU object is made at the first bind.
        _white = Texture::Create("white", Image(1, 1, {255, 255, 255, 255}));
    }

    ~GlRenderer() override {
        // Must go before the live context is set to 0, or the texture's destructor would skip
        // deleting its GL name.
        _white.reset();
        // If a newer renderer has taken over, these names belong to a dead context and must not be
        // deleted in the new one.
        if (g_liveContext == _context) {
            for (GLsync& fence : _frameFences) {
                if (fence) glDeleteSync(fence);
            }
            glDeleteBuffers(2, _overlayBuffers);
            glDeleteVertexArrays(1, &_overlayVao);
            g_liveContext = 0;
        }
    }

    bool IsNull() const override { return false; }
    void WaitIdle() override { glFinish(); }
    const RenderStats& Stats() const override { return _stats; }

    void RenderFrame(const RenderScene& scene, glm::ivec2 screenSize, const DrawList2D* overlay) override {
        _stats = {};
        _screen = screenSize;
        ResetState();
        // A copy, so filtering and sorting leave the scene's own list as it was.
        std::vector<Camera*> cameras = scene.Cameras();
        // Under an interface that covers the whole screen only the cameras that draw into textures run.
        if (overlay && overlay->hidesScene)
            std::erase_if(cameras, [](const Camera* c) { return !c->Target(); });
        // Lower depth draws first, and later cameras draw over it. The sort is stable, so cameras
        // of equal depth keep the scene's order.
        std::stable_sort(cameras.begin(), cameras.end(),
                         [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
        // With no camera clearing the screen first (the menu has none), the screen would show whatever
        // the driver left there: start from black.
        auto firstOnScreen = std::find_if(cameras.begin(), cameras.end(),
                                          [](const Camera* c) { return c->Enabled() && !c->Target(); });
        // The first camera on the screen makes the black clear needless only if it clears colour
        // over the whole screen. With a viewport of (0, 0, 0.5, 1) it would clear just the left
        // half, so ClearScreen still runs.
        bool fullClear = firstOnScreen != cameras.end() && (*firstOnScreen)->Clear() == ClearMode::Color &&
                         (*firstOnScreen)->ViewportRect() == glm::vec4(0, 0, 1, 1);
        if (!fullClear) ClearScreen();
        for (Camera* camera : cameras) {
            if (!camera->Enabled()) continue;
            DrawCamera(scene, *camera);
            if (camera->IsOneShot()) camera->FinishOneShot();
        }
        if (overlay && !overlay->commands.empty()) DrawOverlay(scene, *overlay);
        // Cameras with targets leave their own framebuffer bound; the screen is put back for
        // whatever follows the frame.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        LimitFramesInFlight();
    }

    // Draws one camera into its texture outside the normal frame, and does nothing for a camera
    // without a target. The counters are not reset here, so its work adds to those of the last
    // RenderFrame until the next one clears them.
    void RenderCamera(const RenderScene& scene, Camera& camera) override {
        if (!camera.Target()) return;
        ResetState();
        DrawCamera(scene, camera);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    std::optional<Image> ReadScreen() override {
        // The size is the one given to the last RenderFrame; before the first it is zero and there
        // is nothing to read.
        if (_screen.x <= 0 || _screen.y <= 0) return std::nullopt;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return ReadBound(_screen.x, _screen.y);
    }

    std::optional<Image> ReadTarget(const Texture& target) override {
        auto* gl = dynamic_cast<GlTexture*>(target.Gpu().resource.get());
        // Gives nothing for a texture that is no render target, has no GPU object in this context,
        // or has not been bound for drawing yet.
        if (!target.IsRenderTarget() || !gl || gl->context != _context || !gl->drawn) return std::nullopt;
        glBindFramebuffer(GL_FRAMEBUFFER, gl->framebuffer);
        auto image = ReadBound(gl->width, gl->height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return image;
    }

  private:
    // A driver that takes commands faster than it draws them, as a software one does when nothing waits
    // on a swap, queues frame after frame and keeps each queued frame's commands in memory. Waiting here
    // for the frame before last leaves at most two frames in flight.
    void LimitFramesInFlight() {
        // The slot about to be reused holds the fence from two frames ago. With two slots, frame 2
        // waits for frame 0 and then stores its own fence there, leaving frames 1 and 2 in flight.
        GLsync& oldest = _frameFences[_frameSlot];
        if (oldest) {
            // The first wait also flushes, so that the fence surely reaches the GPU and can be
            // signalled. Retries after a timeout need no second flush. Any result other than a
            // timeout, failure included, ends the loop.
            GLbitfield flags = GL_SYNC_FLUSH_COMMANDS_BIT;
            while (glClientWaitSync(oldest, flags, kFenceWaitStep) == GL_TIMEOUT_EXPIRED) flags = 0;
            glDeleteSync(oldest);
        }
        oldest = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        _frameSlot = (_frameSlot + 1) % kFramesInFlight;
    }

    // Reads from whichever framebuffer the caller has bound. GL returns the bottom row first, and
    // the rows are not flipped here.
    static std::optional<Image> ReadBound(int width, int height) {
        Image image(width, height);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
        return image;
    }

    void ClearScreen() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, _screen.x, _screen.y);
        // glClear obeys the depth mask: if the last draw had turned depth writes off, the depth
        // buffer would keep its old values. The mask is set directly, so the cached value is
        // updated with it.
        glDepthMask(GL_TRUE);
        _depthWrite = 1;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // ---- state, set only when it changes ----
    void ResetState() {
        // Forgets everything cached, since other code may have used the context between frames.
        // The value -1 matches neither true nor false, so the next SetDepth issues its calls.
        _program = nullptr;
        _boundTexture = 0;
        _material = nullptr;
        _blend = -1, _cull = -1, _depthWrite = -1, _depthTest = -1;
        // Front faces are wound clockwise here, the opposite of GL's default; SetCull depends on
        // this.
        glFrontFace(GL_CW);
        glDisable(GL_SCISSOR_TEST);
        // Values the shader sees when a mesh has no array for an attribute: uv (0, 0), white, and
        // a normal pointing up along y. They belong to the context, not to a vertex array, so
        // setting them once serves all meshes.
        glVertexAttrib4f(1, 0, 0, 0, 1);
        glVertexAttrib4f(2, 1, 1, 1, 1);
        glVertexAttrib4f(3, 0, 1, 0, 0);
    }

    void SetBlend(BlendMode mode) {
        if (_blend == int(mode)) return;
        _blend = int(mode);
        if (mode == BlendMode::Transparent) {
            glEnable(GL_BLEND);
            // Alpha is blended with a factor of one so that a render target builds up proper
            // coverage: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, where the colour factors
            // would give 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else if (mode == BlendMode::Additive) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        } else {
            glDisable(GL_BLEND);
        }
    }
    void SetCull(CullMode mode) {
        if (_cull == int(mode)) return;
        _cull = int(mode);
        if (mode == CullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(mode == CullMode::Back ? GL_BACK : GL_FRONT);
        }
    }
    void SetDepth(bool test, bool write) {
        if (_depthTest != int(test)) {
            _depthTest = test;
            test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
            // Less-or-equal lets a surface drawn again at the same depth pass the test.
            glDepthFunc(GL_LEQUAL);
        }
        if (_depthWrite != int(write)) {
            _depthWrite = write;
            glDepthMask(write ? GL_TRUE : GL_FALSE);
        }
    }

    // ---- GPU objects ----
    GlProgram* Program(const Shader& shader) {
        // Finds or builds the program for a shader, and returns null if it failed to compile or
        // link. An object from an older context counts as absent and is replaced.
        auto* gl = dynamic_cast<GlProgram*>(shader.Gpu().resource.get());
        if (gl && gl->context == _context) return gl->failed ? nullptr : gl;
        auto made = std::make_unique<GlProgram>();
        gl = made.get();
        // Stored before compiling, so that a failure is remembered too.
        shader.Gpu().resource = std::move(made);
        GLuint vs = CompileStage(GL_VERTEX_SHADER, shader.VertexSource(), shader.Name());
        GLuint fs = CompileStage(GL_FRAGMENT_SHADER, shader.FragmentSource(), shader.Name());
        if (!vs || !fs) {
            gl->failed = true;
            if (vs) glDeleteShader(vs);
            if (fs) glDeleteShader(fs);
            return nullptr;
        }
        gl->program = glCreateProgram();
        glAttachShader(gl->program, vs);
        glAttachShader(gl->program, fs);
        glLinkProgram(gl->program);
        // An attached shader is only marked for deletion and lives as long as the program needs
        // it, so both can be released here whether or not the link succeeds.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(gl->program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(gl->program, sizeof log, nullptr, log);
            LogError("Shader {} does not link: {}", shader.Name(), log);
            gl->failed = true;
            return nullptr;
        }
        GLint count = 0;
        glGetProgramiv(gl->program, GL_ACTIVE_UNIFORMS, &count);
        // Uniforms can only be set on the program in use, and the sampler is set below. This
        // bypasses the cache, so the cached program is cleared and Draw binds its own again.
        glUseProgram(gl->program);
        _program = nullptr;
        for (GLint i = 0; i < count; ++i) {
            char name[128] = {};
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(gl->program, GLuint(i), sizeof name, nullptr, &size, &type, name);
            Uniform u{name, glGetUniformLocation(gl->program, name), type, Builtin::Other};
            for (const auto& b : kBuiltinUniforms) {
                if (u.name == b.name) u.kind = b.kind;
            }
            // Textures are bound on unit 0 throughout, so the sampler is set once and never again.
            if (u.kind == Builtin::MainTexture) glUniform1i(u.location, 0);
            if (u.kind == Builtin::Mvp) gl->mvp = u.location;
            if (u.kind == Builtin::ObjectToWorld) gl->objectToWorld = u.location;
            if (u.kind == Builtin::Color) gl->color = u.location;
            gl->uniforms.push_back(std::move(u));
        }
        return gl;
    }

    // Returns the GPU copy of a texture, brought up to date first. A new version uploads the whole
    // image and its sampling settings; changed rows alone upload just those rows; with neither it
    // returns at once, without binding.
    GlTexture* TextureObject(const Texture& texture) {
        auto* gl = dynamic_cast<GlTexture*>(texture.Gpu().resource.get());
        GpuSlot& slot = texture.Gpu();
        bool fresh = !gl || gl->context != _context;
        if (!fresh && slot.uploadedVersion == texture.Version() &&
            texture.DirtyRowBegin() == texture.DirtyRowEnd())
            return gl;
        if (fresh) {
            auto made = std::make_unique<GlTexture>();
            gl = made.get();
            slot.resource = std::move(made);
            glGenTextures(1, &gl->texture);
        }
        // Uploading needs the texture bound, which replaces the one in use, so the cache is
        // updated here and BindTexture will not bind or count it a second time.
        glBindTexture(GL_TEXTURE_2D, gl->texture);
        _boundTexture = gl->texture;
        ++_stats.textureChanges;
        const Image& pixels = texture.Pixels();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (fresh || slot.uploadedVersion != texture.Version()) {
            GLint filter = texture.Filter() == FilterMode::Nearest ? GL_NEAREST : GL_LINEAR;
            GLint wrap = texture.Wrap() == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            // No mipmaps are uploaded, so the filter must be one that needs none; with GL's
            // default minifying filter the texture would be incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            gl->width = texture.Width();
            gl->height = texture.Height();
            bool hasPixels =
                !texture.IsRenderTarget() && pixels.pixels.size() == std::size_t(gl->width) * gl->height;
            // Render targets, and images whose pixel count does not match their size, get storage
            // with undefined contents instead of a read past the end of the pixels.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, gl->width, gl->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         hasPixels ? pixels.pixels.data() : nullptr);
            if (texture.IsRenderTarget()) MakeFramebuffer(*gl);
        } else {
            // The end row is exclusive. With rows 10 to 14 dirty in an image 256 wide, four rows
            // are sent, starting at pixel 10 * 256 = 2560.
            int first = texture.DirtyRowBegin(), end = texture.DirtyRowEnd();
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, gl->width, end - first, GL_RGBA, GL_UNSIGNED_BYTE,
                            pixels.pixels.data() + std::size_t(first) * gl->width);
        }
        // A full upload covers the dirty rows too, so they are cleared in both cases; otherwise
        // the same rows would be sent again at each use.
        const_cast<Texture&>(texture).ClearDirtyRows();
        slot.uploadedVersion = texture.Version();
        return gl;
    }

    // Gives a target its framebuffer and depth buffer. When the texture changes version the names
    // are kept and only the storage is renewed. It ends with the screen bound, so DrawCamera binds
    // the target after calling TextureObject.
    void MakeFramebuffer(GlTexture& gl) {
        if (!gl.framebuffer) glGenFramebuffers(1, &gl.framebuffer);
        if (!gl.depth) glGenRenderbuffers(1, &gl.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, gl.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, gl.width, gl.height);
        glBindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl.texture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gl.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            LogError("A render target of {} x {} is incomplete", gl.width, gl.height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void BindTexture(const Texture* texture) {
        if (!texture) texture = _white.get();
        // Runs before the comparison because it may create or upload the texture, and it is what
        // supplies the GL name.
        GlTexture* gl = TextureObject(*texture);
        if (_boundTexture == gl->texture) return;
        glBindTexture(GL_TEXTURE_2D, gl->texture);
        _boundTexture = gl->texture;
        ++_stats.textureChanges;
    }

    template <class T>
    static void Upload(GLuint buffer, const std::vector<T>& data) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(T)), data.data(), GL_STATIC_DRAW);
    }

    // Returns the GPU copy of a mesh, uploading what changed. Colours have a version of their own,
    // so recolouring a mesh sends one buffer and leaves the rest.
    GlMesh* MeshObject(const Mesh& mesh) {
        GpuSlot& slot = mesh.Gpu();
        auto* gl = dynamic_cast<GlMesh*>(slot.resource.get());
        bool fresh = !gl || gl->context != _context;
        if (fresh) {
            auto made = std::make_unique<GlMesh>();
            gl = made.get();
            slot.resource = std::move(made);
            glGenVertexArrays(1, &gl->vao);
            glGenBuffers(5, gl->buffers);
        }
        bool geometry = fresh || slot.uploadedVersion != mesh.Version();
        // New geometry also renews the colours, because the vertex count may have changed and
        // their length must be checked against it again.
        bool colors = geometry || slot.uploadedColorVersion != mesh.ColorVersion();
        if (!geometry && !colors) return gl;
        glBindVertexArray(gl->vao);
        std::size_t n = mesh.VertexCount();
        if (geometry) {
            // Set before UploadIndices, which checks the indices against it.
            gl->vertexCount = n;
            Upload(gl->buffers[0], mesh.Positions());
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
            BindOptional(1, gl->buffers[1], mesh.Uvs(), 2, GL_FLOAT, GL_FALSE, n);
            BindOptional(3, gl->buffers[3], mesh.Normals(), 3, GL_FLOAT, GL_FALSE, n);
            UploadIndices(*gl, mesh);
        }
        if (colors) {
            gl->hasColors = BindOptional(2, gl->buffers[2], mesh.Colors(), 4, GL_UNSIGNED_BYTE, GL_TRUE, n);
        }
        glBindVertexArray(0);
        slot.uploadedVersion = mesh.Version();
        slot.uploadedColorVersion = mesh.ColorVersion();
        return gl;
    }

    // A list whose length does not match the positions is left out, and the shader sees its default.
    template <class T>
    static bool BindOptional(GLuint attribute, GLuint buffer, const std::vector<T>& data, GLint size,
                             GLenum type, GLboolean normalised, std::size_t vertexCount) {
        if (data.size() != vertexCount || data.empty()) {
            // An earlier version of the mesh may have enabled this array. Left on, it would go on
            // reading the old buffer instead of the default value.
            glDisableVertexAttribArray(attribute);
            return false;
        }
        Upload(buffer, data);
        glEnableVertexAttribArray(attribute);
        glVertexAttribPointer(attribute, size, type, normalised, 0, nullptr);
        return true;
    }

    static void UploadIndices(GlMesh& gl, const Mesh& mesh) {
        std::vector<std::uint32_t> all;
        // Clears all ranges first, so sub-meshes that no longer exist or are rejected below keep a
        // count of 0.
        for (int s = 0; s < Mesh::kMaxSubMeshes; ++s) gl.subMeshes[s] = {};
        for (int s = 0; s < mesh.SubMeshCount(); ++s) {
            const auto& list = mesh.Indices(s);
            bool inRange =
                std::all_of(list.begin(), list.end(), [&](std::uint32_t i) { return i < gl.vertexCount; });
            if (!inRange) {
                LogWarning("Mesh {} sub-mesh {} points past its {} vertices; not drawn", mesh.Name(), s,
                           gl.vertexCount);
                continue;
            }
            // Sub-meshes share one index buffer, one after another. The count is rounded down to
            // whole triangles: a list of 7 indices draws 6, while all 7 are stored, so the next
            // sub-mesh starts at 7.
            gl.subMeshes[s] = {std::uint32_t(all.size()), std::uint32_t(list.size() / 3 * 3)};
            all.insert(all.end(), list.begin(), list.end());
        }
        // The caller must have the mesh's vertex array bound, since that is where this binding is
        // recorded for later draws.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.buffers[4]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(all.size() * 4), all.data(), GL_STATIC_DRAW);
    }

    // ---- cameras ----
    void DrawCamera(const RenderScene& scene, Camera& camera) {
        ++_stats.cameras;
        glm::ivec2 size = _screen;
        if (const auto& target = camera.Target()) {
            GlTexture* gl = TextureObject(*target);
            if (!gl->framebuffer) return;
            glBindFramebuffer(GL_FRAMEBUFFER, gl->framebuffer);
            gl->drawn = true;
            size = {gl->width, gl->height};
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        glm::vec4 rect = camera.ViewportRect();
        // Turns fractions of the target into pixels, dropping the remainder. On a 1280 x 720
        // screen, (0.5, 0, 0.5, 1) gives x 640, y 0 and a size of 640 x 720. An empty result draws
        // nothing and would make the aspect ratio divide by zero.
        glm::ivec4 viewport(int(rect.x * size.x), int(rect.y * size.y), int(rect.z * size.x),
                            int(rect.w * size.y));
        if (viewport.z <= 0 || viewport.w <= 0) return;
        glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
        // glClear ignores the viewport but obeys the scissor, so without this a camera covering
        // part of the screen would wipe all of it.
        glEnable(GL_SCISSOR_TEST);
        glScissor(viewport.x, viewport.y, viewport.z, viewport.w);
        if (camera.Clear() != ClearMode::Nothing) {
            // Clearing depth needs depth writes on. The test is left as it was, or switched off if
            // its state is not yet known.
            SetDepth(_depthTest == 1, true);
            GLbitfield bits = GL_DEPTH_BUFFER_BIT;
            if (camera.Clear() == ClearMode::Color) {
                Color c = camera.Background();
                glClearColor(c.r, c.g, c.b, c.a);
                bits |= GL_COLOR_BUFFER_BIT;
            }
            glClear(bits);
        }
        glDisable(GL_SCISSOR_TEST);

        float aspect = float(viewport.z) / float(viewport.w);
        glm::mat4 viewProjection = camera.ViewProjection(aspect);
        Frustum frustum(viewProjection);
        Collect(scene, camera, frustum);
        _camera = &camera;
        _viewProjection = viewProjection;
        // The view-projection and camera position are sent along with the material, so both caches
        // are cleared to make the first draw send them for this camera.
        _program = nullptr;
        _material = nullptr;
        for (const DrawItem& item : _items) Draw(scene, item);
    }

    // Fills the list with the enabled sub-meshes this camera can see by layer and by frustum, then
    // sorts it. Bounds are tested once per object, so its sub-meshes share one distance, measured
    // to the centre of the box.
    void Collect(const RenderScene& scene, const Camera& camera, const Frustum& frustum) {
        _items.clear();
        glm::vec3 eye = camera.Position();
        for (const Renderable* r : scene.Renderables()) {
            if (!r->Enabled() || !(camera.CullingMask() & LayerBit(r->Layer()))) continue;
            const Mesh* mesh = r->GetMesh().get();
            if (!mesh || mesh->VertexCount() == 0) continue;
            Bounds bounds = r->WorldBounds();
            if (!frustum.Intersects(bounds)) {
                ++_stats.culled;
                continue;
            }
            float distance = glm::length(bounds.Centre() - eye);
            for (int s = 0; s < mesh->SubMeshCount(); ++s) {
                const Material* m = r->GetMaterial(s).get();
                if (!m || !m->GetShader() || mesh->Indices(s).empty()) continue;
                _items.push_back({r, m, s, m->Queue(), distance});
            }
        }
        // Opaque work grouped by shader, texture and material for few state changes; blended work back
        // to front so that it shows what lies behind it.
        std::sort(_items.begin(), _items.end(), [](const DrawItem& a, const DrawItem& b) {
            // The queue outranks everything, so a higher queue draws later whatever its distance
            // or material.
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.queue >= kQueueTransparent) return a.distance > b.distance;
            // Compares addresses: the order has no meaning of its own and serves only to bring
            // equal shaders together, as do the texture and material steps below.
            if (a.material->GetShader() != b.material->GetShader())
                return a.material->GetShader() < b.material->GetShader();
            if (a.material->MainTexture() != b.material->MainTexture())
                return a.material->MainTexture() < b.material->MainTexture();
            if (a.material != b.material) return a.material < b.material;
            // Among equal materials the nearer object goes first, so its depth can reject hidden
            // pixels of those behind it.
            return a.distance < b.distance;
        });
    }

    // Draws one item, switching program and material only when they differ from the last draw.
    // Items whose shader failed or whose indices were rejected are skipped.
    void Draw(const RenderScene& scene, const DrawItem& item) {
        const Material& material = *item.material;
        GlProgram* program = Program(*material.GetShader());
        if (!program) return;
        if (_program != program) {
            glUseProgram(program->program);
            _program = program;
            // Uniform values belong to a program, so even the same material must be sent again
            // after a switch.
            _material = nullptr;
            ++_stats.programChanges;
        }
        GlMesh* mesh = MeshObject(*item.renderable->GetMesh());
        GlMesh::Range range = mesh->subMeshes[item.subMesh];
        if (range.count == 0) return;
        if (_material != &material) {
            ApplyMaterial(scene, *program, material);
            _material = &material;
        }
        const glm::mat4& model = item.renderable->Matrix();
        // Matrices apply from right to left: object to world first, then world to clip space.
        glm::mat4 mvp = _viewProjection * model;
        glUniformMatrix4fv(program->mvp, 1, GL_FALSE, glm::value_ptr(mvp));
        if (program->objectToWorld >= 0)
            glUniformMatrix4fv(program->objectToWorld, 1, GL_FALSE, glm::value_ptr(model));
        if (program->color >= 0) {
            // Sent for each object rather than with the material, because objects sharing a
            // material may each override its tint.
            Color c = item.renderable->TintOverride().value_or(material.GetColor());
            glUniform4f(program->color, c.r, c.g, c.b, c.a);
        }
        // Comes after MeshObject, which unbinds the vertex array when it uploads.
        glBindVertexArray(mesh->vao);
        glDrawElements(GL_TRIANGLES, GLsizei(range.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(std::uintptr_t(range.first) * 4));
        ++_stats.drawCalls;
        _stats.triangles += range.count / 3;
    }

    // Sets the render state and the uniforms shared by all objects drawn in a row with this
    // material. Uniforms that vary per object are left to Draw. It reads the current camera and
    // view-projection, so DrawCamera must have set them.
    void ApplyMaterial(const RenderScene& scene, const GlProgram& program, const Material& material) {
        SetBlend(material.Blend());
        SetCull(material.Cull());
        SetDepth(material.DepthTest(), material.DepthWrite());
        BindTexture(material.MainTexture().get());
        const GlobalShaderValues& globals = scene.Globals();
        bool fog = globals.fogEnabled && material.Fogged();
        for (const Uniform& u : program.uniforms) {
            switch (u.kind) {
                case Builtin::ViewProjection:
                    glUniformMatrix4fv(u.location, 1, GL_FALSE, glm::value_ptr(_viewProjection));
                    break;
                case Builtin::CameraPosition:
                    SetUniformValue(u, glm::vec4(_camera->Position(), 0));
                    break;
                case Builtin::MainTextureSt:
                    SetUniformValue(u, glm::vec4(material.TextureScale(), material.TextureOffset()));
                    break;
                case Builtin::Cutoff:
                    // Materials that are not cutouts get -1, below any alpha, so a test that drops
                    // pixels under the cutoff drops none.
                    SetUniformValue(
                        u, glm::vec4(material.Blend() == BlendMode::Cutout ? material.Cutoff() : -1.0f));
                    break;
                case Builtin::Time:
                    SetUniformValue(u, glm::vec4(globals.time));
                    break;
                case Builtin::FogColor:
                    SetUniformValue(u, globals.fogColor);
                    break;
                case Builtin::FogStart:
                    // Without fog, start and end lie far beyond any scene. They differ so that a
                    // linear ramp never divides by zero: at distance 100, (2e30 - 100) / (2e30 -
                    // 1e30) is about 2, which clamps to 1, meaning unfogged.
                    SetUniformValue(u, glm::vec4(fog ? globals.fogStart : 1e30f));
                    break;
                case Builtin::FogEnd:
                    SetUniformValue(u, glm::vec4(fog ? globals.fogEnd : 2e30f));
                    break;
                case Builtin::Other:
                    // The material's own value wins over the global one. A name found in neither
                    // gets 0, or 1 for the sky light, and is still sent, because the program would
                    // otherwise keep the value from the previous material.
                    if (const glm::vec4* v = material.FindValue(u.name)) {
                        SetUniformValue(u, *v);
                    } else if (const glm::vec4* g = globals.Find(u.name)) {
                        SetUniformValue(u, *g);
                    } else {
                        SetUniformValue(u, glm::vec4(u.name == "_GlobalSkyLight" ? 1.0f : 0.0f));
                    }
                    break;
                default:
                    break;
            }
        }
    }

    // ---- interface ----
    void DrawOverlay(const RenderScene& scene, const DrawList2D& list) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, _screen.x, _screen.y);
        GlProgram* program = Program(*Shader::Find("Interface"));
        if (!program) return;
        glUseProgram(program->program);
        _program = program;
        ++_stats.programChanges;
        SetBlend(BlendMode::Transparent);
        SetCull(CullMode::Off);
        SetDepth(false, false);
        // Overlay positions are in pixels with the origin at the bottom left, the same as
        // glScissor uses. On an 800 x 600 screen, (0, 0) maps to (-1, -1) and (400, 300) to the
        // centre.
        glm::mat4 projection = glm::orthoLH_NO(0.0f, float(_screen.x), 0.0f, float(_screen.y), -1.0f, 1.0f);
        glUniformMatrix4fv(program->mvp, 1, GL_FALSE, glm::value_ptr(projection));
        glm::mat4 identity(1);
        if (program->objectToWorld >= 0)
            glUniformMatrix4fv(program->objectToWorld, 1, GL_FALSE, glm::value_ptr(identity));
        if (program->color >= 0) glUniform4f(program->color, 1, 1, 1, 1);
        for (const Uniform& u : program->uniforms) {
            // The program keeps whatever these held before, so they are set to neutral values:
            // scale 1 with offset 0, and no cutoff.
            if (u.kind == Builtin::MainTextureSt) SetUniformValue(u, glm::vec4(1, 1, 0, 0));
            if (u.kind == Builtin::Cutoff) SetUniformValue(u, glm::vec4(-1));
        }
        (void)scene;
        glBindVertexArray(_overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, _overlayBuffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(DrawList2D::Vertex)),
                     list.vertices.data(), GL_STREAM_DRAW);
        // Goes to the overlay's index buffer through the vertex array bound above; with another
        // array bound it would overwrite that one's indices.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices.size() * 4), list.indices.data(),
                     GL_STREAM_DRAW);
        bool clipping = false;
        for (const auto& command : list.commands) {
            if (command.indexCount == 0) continue;
            // A command is clipped only if its clip width is above 0; otherwise it may draw over
            // the whole screen. Commands run in list order, so later ones cover earlier ones.
            bool clip = command.clip.z > 0;
            if (clip != clipping) {
                clip ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
                clipping = clip;
            }
            if (clip)
                glScissor(command.clip.x, command.clip.y, std::max(0, command.clip.z),
                          std::max(0, command.clip.w));
            BindTexture(command.texture);
            glDrawElements(GL_TRIANGLES, GLsizei(command.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(std::uintptr_t(command.firstIndex) * 4));
            ++_stats.drawCalls;
            _stats.triangles += command.indexCount / 3;
        }
        // Leaves scissoring off again, as the rest of the renderer expects between draws.
        if (clipping) glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
    }

    std::uint32_t _context = 0;
    glm::ivec2 _screen{0};
    RenderStats _stats;
    std::vector<DrawItem> _items;
    // Set by DrawCamera for the draws that follow and read by ApplyMaterial; it does not own the
    // camera.
    const Camera* _camera = nullptr;
    glm::mat4 _viewProjection{1};
    // The program, material and texture last applied, with the state values below them, exist for
    // comparison only; null, 0 or -1 means unknown and forces the next call through.
    const GlProgram* _program = nullptr;
    const Material* _material = nullptr;
    GLuint _boundTexture = 0;
    int _blend = -1, _cull = -1, _depthWrite = -1, _depthTest = -1;
    GLuint _overlayVao = 0;
    GLuint _overlayBuffers[2] = {};
    std::shared_ptr<Texture> _white;
    static constexpr int kFramesInFlight = 2;
    // A tenth of a second per wait; LimitFramesInFlight repeats it for as long as the wait times
    // out.
    static constexpr GLuint64 kFenceWaitStep = 100'000'000;  // ns
    GLsync _frameFences[kFramesInFlight] = {};
    int _frameSlot = 0;
};

}  // namespace

// Needs a current GL context: without one the version string is null and no renderer is made. The
// check accepts versions such as "OpenGL ES 3.2" and turns down ES 2 and desktop GL, before the
// constructor makes its first GL object. Callers must handle a null result.
std::unique_ptr<Renderer> CreateGlRenderer() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || !std::strstr(version, "OpenGL ES 3")) {
        LogError("This device offers no OpenGL ES 3.0 (it reports {})", version ? version : "nothing");
        return nullptr;
    }
    return std::make_unique<GlRenderer>();
}

}  // namespace engine
