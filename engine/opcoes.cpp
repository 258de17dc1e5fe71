/*
 * Turns option texts into OpcoesMedicao fields and back. LerFundo, LerMargem, LerAreaMinima and
 * LerDpi each parse one text and throw ErroOpcao quoting it when it is malformed or out of range.
 * DefinirOpcao picks the reader by option name, and OpcoesComoTexto writes the non-default fields
 * in forms those readers accept again. Validar re-checks a struct built in code against the same
 * ranges, but also admits a Dpi of 0, meaning the file's own resolution. AvisosDaImagem only
 * builds warning texts and changes no figure.
 */
#include "opcoes.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "erros.h"

namespace velmo {

namespace {

std::string Minusculas(std::string texto) {
  for (char& c : texto) {
    // Each byte goes through unsigned char so that bytes above 127, such as those of "á" in UTF-8,
    // never reach tolower as negative values.
    c = char(std::tolower(static_cast<unsigned char>(c)));
  }
  return texto;
}

// A whole decimal numeral of digits only (no sign, no blanks), or false.
bool LerInteiro(const std::string& texto, int64_t& valor) {
  // Eighteen digits at most keeps every accepted numeral below 10^18, inside int64_t.
  if (texto.empty() || texto.size() > 18) {
    return false;
  }
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  // from_chars accepts a leading '-', so the first character must be a digit. For example, "-5"
  // parses to -5 with fim at the end, yet it is rejected here.
  return erro == std::errc() && fim == texto.data() + texto.size() &&
         std::isdigit(static_cast<unsigned char>(texto[0]));
}

}  // namespace

RegraFundo LerFundo(const std::string& texto, int& Limiar) {
  const std::string t = Minusculas(texto);
  // The keywords are matched on the lowercased copy, so "EXATO" also gives Exato. The numeric
  // branch below parses the original text, which digits make equivalent.
  if (t == "exato") {
    return RegraFundo::Exato;
  }
  if (t == "automatico" || t == "automático") {
    return RegraFundo::Automatico;
  }
  int64_t n = 0;
  // LerInteiro already rules out negatives, so only the upper bound is checked: "255" gives a
  // threshold of 255 and "256" throws. Limiar is written only on this path; the keywords leave the
  // caller's value as it was.
  if (!LerInteiro(texto, n) || n > 255) {
    throw ErroOpcao("fundo inválido: \"" + texto +
                    "\" (use exato, automatico ou um limiar de cinza de 0 a 255).");
  }
  Limiar = int(n);
  return RegraFundo::Limiar;
}

int32_t LerMargem(const std::string& texto) {
  int64_t n = 0;
  // Unlike LerDpi, a margin of 0 is accepted.
  if (!LerInteiro(texto, n) || n > kMaiorMargem) {
    throw ErroOpcao("margem inválida: \"" + texto + "\" (use um número inteiro de pixels de 0 a " +
                    std::to_string(kMaiorMargem) + ").");
  }
  return int32_t(n);
}

double LerAreaMinima(const std::string& texto) {
  // Digits with at most one separator, "," or "."; at least one digit.
  std::string numeral;
  bool digito = false;
  bool separador = false;
  // Empty text is invalid. A second separator or any other character, a sign included, clears
  // valido, so the value parsed below is never negative.
  bool valido = !texto.empty();
  for (char c : texto) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      numeral += c;
      digito = true;
    } else if ((c == ',' || c == '.') && !separador) {
      // Both separators become '.', the only one from_chars reads. For example, "0,01" becomes
      // "0.01", which reads as 0.01.
      numeral += '.';
      separador = true;
    } else {
      valido = false;
    }
  }
  double valor = 0;
  if (valido && digito) {
    const auto [fim, erro] =
        std::from_chars(numeral.data(), numeral.data() + numeral.size(), valor);
    // A numeral too large for a double makes from_chars report an error, which lands here as
    // invalid.
    valido = erro == std::errc() && fim == numeral.data() + numeral.size();
  }
  // The negated comparison also rejects NaN. A text of separators only, such as ".", fails through
  // digito.
  if (!valido || !digito || !(valor <= kMaiorAreaMinima)) {
    throw ErroOpcao("área mínima inválida: \"" + texto +
                    "\" (use um número de 0 a 10000 cm², como 0,01).");
  }
  return valor;
}

int32_t LerDpi(const std::string& texto) {
  int64_t n = 0;
  if (!LerInteiro(texto, n) || n < 1 || n > kMaiorDpi) {
    throw ErroOpcao("resolução inválida: \"" + texto + "\" (use um número inteiro de dpi de 1 a " +
                    std::to_string(kMaiorDpi) + ").");
  }
  return int32_t(n);
}

void Validar(const OpcoesMedicao& Opcoes) {
  // An enum value cast from an out-of-range integer is caught here and reported by its number.
  if (Opcoes.Fundo != RegraFundo::Exato && Opcoes.Fundo != RegraFundo::Limiar &&
      Opcoes.Fundo != RegraFundo::Automatico) {
    throw ErroOpcao("regra de fundo inválida: " + std::to_string(int(Opcoes.Fundo)) + ".");
  }
  // The threshold is checked only under the threshold rule; other rules ignore whatever Limiar
  // holds.
  if (Opcoes.Fundo == RegraFundo::Limiar && (Opcoes.Limiar < 0 || Opcoes.Limiar > 255)) {
    throw ErroOpcao("fundo inválido: \"" + std::to_string(Opcoes.Limiar) +
                    "\" (use um limiar de cinza de 0 a 255).");
  }
  if (Opcoes.Margem < 0 || Opcoes.Margem > kMaiorMargem) {
    throw ErroOpcao("margem inválida: \"" + std::to_string(Opcoes.Margem) +
                    "\" (use um número inteiro de pixels de 0 a " + std::to_string(kMaiorMargem) +
                    ").");
  }
  // Written as a negation so that a NaN area also fails.
  if (!(Opcoes.AreaMinima >= 0 && Opcoes.AreaMinima <= kMaiorAreaMinima)) {
    char texto[40];
    // Forty characters hold the shortest round-trip form of any double, so the message never
    // truncates.
    const auto fim = std::to_chars(texto, texto + sizeof texto, Opcoes.AreaMinima).ptr;
    throw ErroOpcao("área mínima inválida: \"" + std::string(texto, fim) +
                    "\" (use um número de 0 a 10000 cm²).");
  }
  if (Opcoes.Dpi < 0 || Opcoes.Dpi > kMaiorDpi) {
    throw ErroOpcao("resolução inválida: \"" + std::to_string(Opcoes.Dpi) +
                    "\" (use um número inteiro de dpi de 1 a " + std::to_string(kMaiorDpi) +
                    ", ou 0 para a do arquivo).");
  }
}

std::vector<std::pair<std::string, std::string>> OpcoesComoTexto(const OpcoesMedicao& Opcoes) {
  std::vector<std::pair<std::string, std::string>> pares;
  // The exact rule is the default, so it produces no pair.
  if (Opcoes.Fundo == RegraFundo::Automatico) {
    pares.emplace_back("fundo", "automatico");
  } else if (Opcoes.Fundo == RegraFundo::Limiar) {
    pares.emplace_back("fundo", std::to_string(Opcoes.Limiar));
  }
  if (Opcoes.Margem != 0) {
    pares.emplace_back("margem", std::to_string(Opcoes.Margem));
  }
  if (Opcoes.AreaMinima != 0) {
    // The shortest numeral that reads back as the same double, always in fixed notation.
    char texto[400];
    const auto fim =
        std::to_chars(texto, texto + sizeof texto, Opcoes.AreaMinima, std::chars_format::fixed).ptr;
    pares.emplace_back("area-minima", std::string(texto, fim));
  }
  if (Opcoes.Dpi != 0) {
    pares.emplace_back("dpi", std::to_string(Opcoes.Dpi));
  }
  return pares;
}

void DefinirOpcao(OpcoesMedicao& Opcoes, const std::string& nome, const std::string& valor) {
  if (nome == "fundo") {
    // The reader writes Opcoes.Limiar only for a numeric text, so "exato" keeps the previous
    // threshold.
    Opcoes.Fundo = LerFundo(valor, Opcoes.Limiar);
  } else if (nome == "margem") {
    Opcoes.Margem = LerMargem(valor);
  } else if (nome == "area-minima") {
    Opcoes.AreaMinima = LerAreaMinima(valor);
  } else if (nome == "dpi") {
    Opcoes.Dpi = LerDpi(valor);
  } else {
    throw ErroOpcao("opção de medição desconhecida: \"" + nome + "\".");
  }
}

std::vector<std::string> AvisosDaImagem(const OpcoesMedicao& Opcoes, int32_t ResolucaoDoArquivo,
                                        bool NenhumBrancoPuro) {
  std::vector<std::string> avisos;
  if (Opcoes.Fundo == RegraFundo::Exato && NenhumBrancoPuro) {
    avisos.emplace_back(
        "nenhum pixel é branco puro: o fundo foi contado como folha; veja --fundo automatico");
  }
  // The resolution warnings apply only when the file's own resolution is used, that is, when no
  // Dpi replaces it.
  if (Opcoes.Dpi == 0) {
    if (ResolucaoDoArquivo == 0) {
      avisos.emplace_back("sem resolução gravada: a área é 0; informe --dpi");
    } else if (ResolucaoDoArquivo == 72 || ResolucaoDoArquivo == 96) {
      avisos.push_back("resolução de " + std::to_string(ResolucaoDoArquivo) +
                       " dpi, típica de editores de imagem, não de scanners");
    }
  }
  return avisos;
}

}  // namespace velmo
