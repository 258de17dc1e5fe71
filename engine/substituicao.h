#pragma once
// Replacing a file as a whole: the new contents go to a temporary file in the target's folder,
// which is renamed over the target only once it is complete. The target itself is never opened,
// so a symbolic link there is replaced by a regular file and the link's target is left alone, and
// a failed or interrupted write leaves the old file as it was.

#include <string>
#include <string_view>

namespace velmo {

class ArquivoSubstituto {
 public:
  // Creates the temporary file beside `Destino` (mode 0666 less the umask, or the mode of the
  // regular file `Destino` when there is one). Throws ErroArquivo, with the reason, when it
  // cannot be created.
  explicit ArquivoSubstituto(std::string Destino);
  // Removes the temporary file unless Concluir has renamed it.
  ~ArquivoSubstituto();
  ArquivoSubstituto(const ArquivoSubstituto&) = delete;
  ArquivoSubstituto& operator=(const ArquivoSubstituto&) = delete;

  // Appends `Dados`; throws ErroArquivo when they cannot all be written.
  void Escrever(std::string_view Dados);
  // Flushes the data to the disk and renames the temporary file over the target; throws
  // ErroArquivo on failure, and the temporary file goes.
  void Concluir();

  // The temporary file's path, for a signal handler that must remove it (a C string, since
  // only unlink() may be called there).
  const char* Temporario() const { return temporario_.c_str(); }

 private:
  std::string destino_;
  std::string temporario_;
  int fd_ = -1;
};

}  // namespace velmo
