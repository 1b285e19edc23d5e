/*
 * Fills a table of OpenGL ES 2.0 function pointers by asking the context's loader for each name in
 * turn. Calls through the table are valid once load() has returned true.
 */
#include "engine/render/gl_functions.h"

#include <type_traits>

#include "engine/base/log.h"

namespace engine {

// A null loader fails at once, without a log line. After a failure the table may be partly filled,
// so it must not be used for drawing.
bool GlFunctions::load(GlLoader loader) {
    if (!loader) return false;
    // The members have different pointer types, so the parameter is generic and the loader's
    // untyped result is cast to the type of the member passed in.
    auto find = [loader](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(loader(name));
        if (!function) log("GL: the function %s is missing", name);
        return function != nullptr;
    };
    // The && chain stops at the first name not found: if glClear is missing, glClearColor and
    // those after it are not looked up and their members keep their earlier values. A function
    // added to the struct needs an entry here too.
    return find(ActiveTexture, "glActiveTexture") && find(AttachShader, "glAttachShader") &&
           find(BindAttribLocation, "glBindAttribLocation") && find(BindBuffer, "glBindBuffer") &&
           find(BindTexture, "glBindTexture") && find(BlendFunc, "glBlendFunc") && find(BufferData, "glBufferData") &&
           find(Clear, "glClear") && find(ClearColor, "glClearColor") && find(ClearStencil, "glClearStencil") &&
           find(ColorMask, "glColorMask") && find(CompileShader, "glCompileShader") &&
           find(CreateProgram, "glCreateProgram") && find(CreateShader, "glCreateShader") &&
           find(DeleteBuffers, "glDeleteBuffers") && find(DeleteProgram, "glDeleteProgram") &&
           find(DeleteShader, "glDeleteShader") && find(DeleteTextures, "glDeleteTextures") &&
           find(Disable, "glDisable") && find(DrawElements, "glDrawElements") && find(Enable, "glEnable") &&
           find(EnableVertexAttribArray, "glEnableVertexAttribArray") && find(Finish, "glFinish") &&
           find(GenBuffers, "glGenBuffers") && find(GenTextures, "glGenTextures") &&
           find(GenerateMipmap, "glGenerateMipmap") && find(GetError, "glGetError") &&
           find(GetIntegerv, "glGetIntegerv") && find(GetProgramInfoLog, "glGetProgramInfoLog") &&
           find(GetProgramiv, "glGetProgramiv") && find(GetShaderInfoLog, "glGetShaderInfoLog") &&
           find(GetShaderiv, "glGetShaderiv") && find(GetString, "glGetString") &&
           find(GetUniformLocation, "glGetUniformLocation") && find(LinkProgram, "glLinkProgram") &&
           find(PixelStorei, "glPixelStorei") && find(ReadPixels, "glReadPixels") && find(Scissor, "glScissor") &&
           find(ShaderSource, "glShaderSource") && find(StencilFunc, "glStencilFunc") &&
           find(StencilMask, "glStencilMask") && find(StencilOp, "glStencilOp") && find(TexImage2D, "glTexImage2D") &&
           find(TexParameteri, "glTexParameteri") && find(Uniform1f, "glUniform1f") && find(Uniform1i, "glUniform1i") &&
           find(Uniform2f, "glUniform2f") && find(UseProgram, "glUseProgram") &&
           find(VertexAttribPointer, "glVertexAttribPointer") && find(Viewport, "glViewport");
}

}  // namespace engine
