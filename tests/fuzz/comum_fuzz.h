#pragma once
// What the fuzz entry points share: their check and the scratch file they write inputs to.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace velmo::fuzz {

// Aborts, which the fuzzer reports as a finding, when `condicao` is false.
inline void Exigir(bool condicao) {
  if (!condicao) {
    std::abort();
  }
}

// One file per process, named after `prefixo` on the first call, removed at exit. Never
// destroyed: the exit handler runs after the destructors of statics made before its registration.
inline const std::string& ArquivoTemporario(const char* prefixo = "velmo-fuzz") {
  static const std::string* const caminho = [prefixo] {
    std::string modelo =
        (std::filesystem::temp_directory_path() / (std::string(prefixo) + "-XXXXXX")).string();
    const int fd = mkstemp(modelo.data());
    Exigir(fd >= 0);
    close(fd);
    std::atexit([] { std::filesystem::remove(ArquivoTemporario()); });
    return new std::string(modelo);
  }();
  return *caminho;
}

}  // namespace velmo::fuzz
