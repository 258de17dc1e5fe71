#pragma once
// Measurement options beyond the standard rules. Every default gives exactly the standard figures:
// only exactly white pixels are background, no margin, no object removed, each file's own
// resolution. Values are checked where they enter (the command line, the options dialog, the
// settings file) with the readers below, and again by the measurements (Validar).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmo {

// What counts as background (paper) and so, for the loin-eye method, what counts as ink.
enum class RegraFundo : uint8_t {
  Exato,       // only exactly white pixels
  Limiar,      // grey floor((R+G+B)/3) above Limiar
  Automatico,  // Limiar chosen per picture by Otsu's method on the grey histogram
};

struct OpcoesMedicao {
  RegraFundo Fundo = RegraFundo::Exato;
  int Limiar = 254;       // 0–255, with RegraFundo::Limiar
  int32_t Margem = 0;     // pixels at every edge that count as background
  double AreaMinima = 0;  // cm²; 8-connected objects smaller than this count as background
  int32_t Dpi = 0;        // above 0: the resolution of every file, instead of the file's own

  bool Padrao() const {
    return Fundo == RegraFundo::Exato && Margem == 0 && AreaMinima == 0 && Dpi == 0;
  }
  bool operator==(const OpcoesMedicao&) const = default;
};

// Largest values accepted: a margin as wide as the widest picture the decoder takes, a minimum
// area of a square metre, and a resolution far above any scanner's.
inline constexpr int32_t kMaiorMargem = int32_t{1} << 20;
inline constexpr double kMaiorAreaMinima = 10000;
inline constexpr int32_t kMaiorDpi = 1000000;

// Readers of the options' texts, shared by the command line and the settings file. Each throws
// ErroOpcao with a Portuguese message that quotes the text. Numbers are plain decimal numerals;
// the area takes "," or "." as its decimal separator.
RegraFundo LerFundo(const std::string& texto, int& Limiar);  // "exato", "automatico" or 0–255
int32_t LerMargem(const std::string& texto);                 // 0 to kMaiorMargem pixels
double LerAreaMinima(const std::string& texto);              // 0 to kMaiorAreaMinima cm²
int32_t LerDpi(const std::string& texto);                    // 1 to kMaiorDpi

// Throws ErroOpcao when a field is out of the readers' ranges (options built in code).
void Validar(const OpcoesMedicao& Opcoes);

// The options that are not at their default as (name, value) pairs, in the order fundo, margem,
// area-minima, dpi, with values the readers take back: the command line's "--name value" and the
// settings file's "name=value". Defaults give an empty list.
std::vector<std::pair<std::string, std::string>> OpcoesComoTexto(const OpcoesMedicao& Opcoes);
// Sets the option `nome` (one of those names) from `valor` with the readers above. Throws
// ErroOpcao for another name or a bad value.
void DefinirOpcao(OpcoesMedicao& Opcoes, const std::string& nome, const std::string& valor);

// The warnings of one measured image, as data for the caller to show (velmo-medir prints them on
// standard error); the figures stay as the rule gives them. `NenhumBrancoPuro`: the picture has
// pixels and none of them is exactly white, which under the exact rule makes the paper leaf or
// ink. `ResolucaoDoArquivo`: the file's own, whose 0 makes every area 0 and whose 72 or 96 dpi
// are image editors' defaults; neither warns when Opcoes.Dpi replaces it.
std::vector<std::string> AvisosDaImagem(const OpcoesMedicao& Opcoes, int32_t ResolucaoDoArquivo,
                                        bool NenhumBrancoPuro);

}  // namespace velmo
