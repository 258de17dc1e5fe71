/*
 * Builds the plain-text summary of a set of measurements. TResumo gathers lines in FLinhas: an
 * options line at construction when the options are not the defaults, then a header and figures
 * for each image through the Adicionar overload that matches the method fixed at construction.
 * Concluir appends the totals once and joins the lines. FormatarNumero renders every finite figure
 * with exactly four decimals and grouped thousands, rounding on the decimal digits rather than on
 * the binary value. MontarResumo drives one TResumo over leaf measurements and then loin-eye ones.
 */
#include "resumo.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "AreaFoliar.h"
#include "OlhoDeLombo.h"
#include "metodo.h"

namespace velmo {

namespace {

// Every item line starts with two spaces, a hyphen, a space, the label padded with dots and ": ",
// 26 characters in all, so the values line up in column 27.
const char* const kImagem = "# Imagem: ";
const char* const kResolucao = "  - Resolução...........: ";
const char* const kAreaTotal = "  - Área total (cm²)....: ";
const char* const kAreaIgnorada = "  - Área ignorada (cm²).: ";
const char* const kAreaCorrigida = "  - Área corrigida (cm²): ";
const char* const kAreaCoberta = "  - Área coberta (cm²)..: ";
const char* const kNumeroImagens = "  - Número de Imagens...: ";
const char* const kTotalizadores = "# TOTALIZADORES:";
const char* const kAreaFoliar = "  - Área foliar (cm²)...: ";
const char* const kAreaAmostrada = "  - Área amostrada (cm²): ";
const char* const kIaf = "  - I.A.F...............: ";
const char* const kNumeroAnimais = "  - Número de animais...: ";
const char* const kAolTotal = "  - A.O.L. total........: ";
const char* const kAolMedia = "  - A.O.L. média........: ";
const char* const kErro = "ERRO!";
const char* const kOpcoes = "# Opções: ";
const char* const kLimiarFundo = "  - Limiar do fundo.....: ";

// Adds one to the decimal digits in `digitos`, carrying to the left; a carry out of the first
// digit prepends a "1".
void SomarUm(std::string& digitos) {
  // The loop walks from the last digit down to index 0, turning 9s into 0s until one digit can be
  // raised. For example, "1299" becomes "1300", and "999" becomes "000" and then "1000".
  for (size_t i = digitos.size(); i-- > 0;) {
    if (digitos[i] != '9') {
      ++digitos[i];
      return;
    }
    digitos[i] = '0';
  }
  digitos.insert(digitos.begin(), '1');
}

}  // namespace

TFigurasAreaFoliar Figuras(const TAreaFoliar& Area) {
  return {Area.GetArquivo(),      Area.GetResolucao(),         Area.GetAreaTotal(),
          Area.GetAreaIgnorada(), Area.GetAreaCorrigida(),     Area.GetAreaCoberta(),
          Area.GetLimiarFundo(),  Area.GetResolucaoInformada()};
}

TFigurasOlhoDeLombo Figuras(const TProcessaOlhoDeLombro& Olho) {
  TFigurasOlhoDeLombo f{Olho.GetArquivo(),     Olho.GetResolucao(),         Olho.GetAreaTotal(), {},
                        Olho.GetLimiarFundo(), Olho.GetResolucaoInformada()};
  // Regions are numbered from 1 to GetNumeroRegioes, so Regioes holds their areas in that order,
  // and its size is the count the summary uses.
  for (int32_t n = 1; n <= Olho.GetNumeroRegioes(); ++n) {
    f.Regioes.push_back(Olho.GetAreaRegiao(n));
  }
  return f;
}

std::string FormatarNumero(double valor, const FormatoNumero& formato) {
  if (std::isnan(valor)) {
    return "NAN";
  }
  if (std::isinf(valor)) {
    return valor < 0 ? "-INF" : "INF";
  }
  // 15 significant digits as d.dddddddddddddde±x; the rounding works on those decimal digits.
  char cientifico[40];
  // A precision of 14 after the point gives 15 significant digits. fabs drops the sign, which is
  // restored at the end.
  const auto escrito = std::to_chars(cientifico, cientifico + sizeof cientifico, std::fabs(valor),
                                     std::chars_format::scientific, 14);
  const std::string texto(cientifico, escrito.ptr);
  const size_t posE = texto.find('e');
  std::string mantissa;
  for (size_t i = 0; i < posE; ++i) {
    if (texto[i] != '.') {
      mantissa += texto[i];
    }
  }
  // For example, 1234.56789 is written as "1.23456789000000e+03", giving the mantissa
  // "123456789000000" and an exponent of 3.
  const int expoente = std::stoi(texto.substr(posE + 1));

  // All digits from the units on, as one integer numeral with a fixed point before the last
  // `casas` of them; then cut to four decimals, rounding on the fifth.
  std::string digitos;
  size_t casas;
  if (expoente >= 0) {
    // In the example, inteiros is 4, so digitos is the whole mantissa with casas = 11.
    const size_t inteiros = size_t(expoente) + 1;
    if (mantissa.size() <= inteiros) {
      digitos = mantissa + std::string(inteiros - mantissa.size(), '0');
      casas = 0;
    } else {
      digitos = mantissa;
      casas = mantissa.size() - inteiros;
    }
  } else {
    // A negative exponent pads zeros so the point sits after the first digit. For example, 0.00005
    // gives "00000" followed by the mantissa, with casas equal to everything after the first
    // digit.
    digitos = "0" + std::string(size_t(-expoente) - 1, '0') + mantissa;
    casas = digitos.size() - 1;
  }
  if (casas < 4) {
    digitos += std::string(4 - casas, '0');
  } else if (casas > 4) {
    // The first dropped digit decides the rounding, half up. In the 1234.56789 example, cutting 7
    // digits leaves "12345678", and the dropped '9' raises it to "12345679". For 0.00005, the
    // dropped '5' turns "00000" into "00001", that is, 0.0001.
    const bool arredondaParaCima = digitos[digitos.size() - (casas - 4)] >= '5';
    digitos.resize(digitos.size() - (casas - 4));
    if (arredondaParaCima) {
      SomarUm(digitos);
    }
  }
  std::string inteiros = digitos.substr(0, digitos.size() - 4);
  const std::string decimais = digitos.substr(digitos.size() - 4);
  const size_t zeros = inteiros.find_first_not_of('0');
  inteiros = zeros == std::string::npos ? "0" : inteiros.substr(zeros);

  std::string resultado;
  // The minus sign is kept only when the rounded result is not zero, so -0.00001 prints as 0.0000
  // rather than -0.0000.
  if (valor < 0 && (inteiros != "0" || decimais != "0000")) {
    resultado = "-";
  }
  for (size_t i = 0; i < inteiros.size(); ++i) {
    // A separator goes before each digit whose distance from the end is a multiple of three. For
    // example, "1234567" is grouped as 1, 234, 567.
    if (i > 0 && (inteiros.size() - i) % 3 == 0) {
      resultado += formato.milhar;
    }
    resultado += inteiros[i];
  }
  return resultado + formato.decimal + decimais;
}

std::string DescreverOpcoes(const OpcoesMedicao& Opcoes, const FormatoNumero& Formato) {
  std::vector<std::string> partes;
  // The exact rule is the default and is not described; an empty list gives an empty text.
  if (Opcoes.Fundo == RegraFundo::Automatico) {
    partes.emplace_back("fundo automático");
  } else if (Opcoes.Fundo == RegraFundo::Limiar) {
    partes.push_back("fundo acima de " + std::to_string(Opcoes.Limiar));
  }
  if (Opcoes.Margem != 0) {
    partes.push_back("margem " + std::to_string(Opcoes.Margem) + " px");
  }
  if (Opcoes.AreaMinima != 0) {
    partes.push_back("área mínima " + FormatarNumero(Opcoes.AreaMinima, Formato) + " cm²");
  }
  if (Opcoes.Dpi != 0) {
    partes.push_back("resolução " + std::to_string(Opcoes.Dpi) + " dpi");
  }
  std::string texto;
  for (const std::string& parte : partes) {
    texto += (texto.empty() ? "" : ", ") + parte;
  }
  return texto;
}

TResumo::TResumo(uint8_t Metodo, double AreaAmostrada, FormatoNumero Formato,
                 const OpcoesMedicao& Opcoes)
    : FMetodo(Metodo), FAreaAmostrada(AreaAmostrada), FFormato(std::move(Formato)) {
  // The method is fixed here, and it decides which Adicionar overload later accepts measurements.
  if (Metodo != mtAreaFoliar && Metodo != mtIndiceAreaFoliar && Metodo != mtOlhoDeLombo) {
    throw std::invalid_argument("resumo: método de medição inválido: " + std::to_string(Metodo));
  }
  // With default options, the summary starts directly with the first image.
  if (!Opcoes.Padrao()) {
    FLinhas.push_back(kOpcoes + DescreverOpcoes(Opcoes, FFormato));
  }
}

void TResumo::AdicionarCabecalho(const std::string& Arquivo, int32_t Resolucao, bool Informada,
                                 int32_t LimiarFundo) {
  FLinhas.push_back(kImagem + Arquivo);
  FLinhas.push_back(kResolucao + std::to_string(Resolucao) + (Informada ? " dpi (informada)" : ""));
  // LimiarFundo is -1 outside the automatic rule, so only that rule adds this line.
  if (LimiarFundo >= 0) {
    FLinhas.push_back(kLimiarFundo + std::to_string(LimiarFundo));
  }
}

std::string TResumo::Numero(double valor) const {
  return FormatarNumero(valor, FFormato);
}

void TResumo::Adicionar(const TAreaFoliar& Area) {
  Adicionar(Figuras(Area));
}

void TResumo::Adicionar(const TFigurasAreaFoliar& Area) {
  // Leaf figures are refused after Concluir and in a loin-eye summary. The total sums the covered
  // area, not the total area.
  if (FMetodo == mtOlhoDeLombo || FConcluido) {
    throw std::invalid_argument("resumo: medição de área foliar fora de lugar: " + Area.Arquivo);
  }
  FSomaAreas += Area.AreaCoberta;
  AdicionarCabecalho(Area.Arquivo, Area.Resolucao, Area.ResolucaoInformada, Area.LimiarFundo);
  FLinhas.push_back(kAreaTotal + Numero(Area.AreaTotal));
  FLinhas.push_back(kAreaIgnorada + Numero(Area.AreaIgnorada));
  FLinhas.push_back(kAreaCorrigida + Numero(Area.AreaCorrigida));
  FLinhas.push_back(kAreaCoberta + Numero(Area.AreaCoberta));
  // An empty line separates each image's block from the next one, or from the totals.
  FLinhas.emplace_back();
}

void TResumo::Adicionar(const TProcessaOlhoDeLombro& Olho) {
  Adicionar(Figuras(Olho));
}

void TResumo::Adicionar(const TFigurasOlhoDeLombo& Olho) {
  if (FMetodo != mtOlhoDeLombo || FConcluido) {
    throw std::invalid_argument("resumo: medição de olho de lombo fora de lugar: " + Olho.Arquivo);
  }
  const int32_t regioes = int32_t(Olho.Regioes.size());
  // The animals are the regions, summed over every image; the per-image count is shown under the
  // label kNumeroImagens.
  FNumeroAnimais += regioes;
  FSomaAreas += Olho.AreaTotal;
  AdicionarCabecalho(Olho.Arquivo, Olho.Resolucao, Olho.ResolucaoInformada, Olho.LimiarFundo);
  FLinhas.push_back(kNumeroImagens + std::to_string(regioes));
  FLinhas.push_back(kAreaTotal + Numero(Olho.AreaTotal));
  FLinhas.emplace_back();
}

std::string TResumo::Concluir() {
  // The totals are appended only on the first call; later calls return the same text, and any
  // further Adicionar throws.
  if (!FConcluido) {
    FConcluido = true;
    FLinhas.push_back(kTotalizadores);
    if (FMetodo == mtOlhoDeLombo) {
      // The count of animals is shown in the number format, with four decimals.
      FLinhas.push_back(kNumeroAnimais + Numero(FNumeroAnimais));
      FLinhas.push_back(kAolTotal + Numero(FSomaAreas));
      FLinhas.push_back(kAolMedia +
                        (FNumeroAnimais >= 1 ? Numero(FSomaAreas / FNumeroAnimais) : kErro));
    } else {
      FLinhas.push_back(kAreaFoliar + Numero(FSomaAreas));
      if (FMetodo == mtIndiceAreaFoliar) {
        FLinhas.push_back(kAreaAmostrada + Numero(FAreaAmostrada));
        FLinhas.push_back(kIaf +
                          (FAreaAmostrada > 0 ? Numero(FSomaAreas / FAreaAmostrada) : kErro));
      }
    }
  }
  std::string texto;
  for (size_t i = 0; i < FLinhas.size(); ++i) {
    if (i > 0) {
      texto += '\n';
    }
    texto += FLinhas[i];
  }
  return Aparar(texto);
}

std::string MontarResumo(uint8_t Metodo, double AreaAmostrada,
                         const std::vector<const TAreaFoliar*>& Areas,
                         const std::vector<const TProcessaOlhoDeLombro*>& Olhos,
                         const FormatoNumero& Formato, const OpcoesMedicao& Opcoes) {
  TResumo resumo(Metodo, AreaAmostrada, Formato, Opcoes);
  // Leaf measurements are added before loin-eye ones. Any entry whose kind does not match Metodo
  // makes Adicionar throw invalid_argument.
  for (const TAreaFoliar* area : Areas) {
    resumo.Adicionar(*area);
  }
  for (const TProcessaOlhoDeLombro* olho : Olhos) {
    resumo.Adicionar(*olho);
  }
  return resumo.Concluir();
}

std::string Aparar(const std::string& texto) {
  // Every byte at or below the space counts as blank, control characters included. Bytes above 127
  // do not, since they compare as unsigned. An empty or all-blank text gives "".
  const auto branco = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  size_t inicio = 0;
  size_t fim = texto.size();
  while (inicio < fim && branco(texto[inicio])) {
    ++inicio;
  }
  while (fim > inicio && branco(texto[fim - 1])) {
    --fim;
  }
  return texto.substr(inicio, fim - inicio);
}

}  // namespace velmo
