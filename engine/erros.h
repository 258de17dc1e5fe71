#pragma once
// Errors the engine raises. Every message is Portuguese, names the file and says what is wrong;
// callers show what() as it stands, or put the file's name before Motivo() themselves.

#include <stdexcept>
#include <string>

namespace velmo {

class ErroVelmo : public std::runtime_error {
 public:
  // `Mensagem` is the whole text; `Motivo` says the same without naming the file, for a caller
  // that names it itself ("velmo-medir: ARQUIVO: MOTIVO"). Without one, Motivo() is the whole text.
  explicit ErroVelmo(const std::string& Mensagem)
      : std::runtime_error(Mensagem), FMotivo(Mensagem) {}
  ErroVelmo(const std::string& Mensagem, const std::string& Motivo)
      : std::runtime_error(Mensagem), FMotivo(Motivo) {}

  const char* Motivo() const noexcept { return FMotivo.what(); }

 private:
  std::runtime_error FMotivo;  // a text whose copies cannot throw, as what()'s
};

// The file cannot be opened or read (missing, no permission, a folder, an I/O error).
class ErroArquivo : public ErroVelmo {
 public:
  using ErroVelmo::ErroVelmo;
};

// The bytes are not a valid bitmap: wrong signature, truncated, impossible sizes, bad offsets.
class ErroBitmapInvalido : public ErroVelmo {
 public:
  using ErroVelmo::ErroVelmo;
};

// A well-formed bitmap of a variant we do not decode (for example JPEG or PNG inside a BMP).
class ErroBitmapNaoSuportado : public ErroVelmo {
 public:
  using ErroVelmo::ErroVelmo;
};

// A measurement that cannot be made on a picture that loaded (for example 0 rows or 0 columns).
class ErroMedicao : public ErroVelmo {
 public:
  using ErroVelmo::ErroVelmo;
};

// A measurement option out of its range or not readable ("--fundo 300", "--margem -1"): a bad
// argument, not a bad file.
class ErroOpcao : public ErroVelmo {
 public:
  using ErroVelmo::ErroVelmo;
};

}  // namespace velmo
