/*
 * Tests the measurement options as text and as summary lines. DefinirOpcao reads one named option
 * from text, OpcoesComoTexto writes options back as name/value pairs, Validar checks fields
 * already set, and DescreverOpcoes and TResumo turn options into summary lines. The reader cases
 * form a table where a null error means the text is accepted and any other value is the exact
 * message, which must quote the refused text. A refused value must leave the options unchanged.
 * Expected strings are compared whole, so any change to wording, separators, digit count or field
 * order fails here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "erros.h"
#include "folhas_teste.h"
#include "metodo.h"
#include "opcoes.h"
#include "resumo.h"

namespace velmo {
namespace {

// Decimal comma and thousands point, as the expected "0,0100" and "1.234,5000" below show.
const FormatoNumero kPtBr{",", "."};

// ---- Readers: accepted texts and refused ones, each refusal quoting the text ----

struct CasoLeitura {
  // Becomes the test-name suffix through the lambda at the end of each instantiation, so it must
  // stay a valid gtest name (letters, digits, underscores).
  const char* nome;
  const char* opcao;
  const char* valor;
  const char* erro;  // nullptr when accepted
};

class DefinirOpcaoTest : public testing::TestWithParam<CasoLeitura> {};

TEST_P(DefinirOpcaoTest, AceitaOuRecusaCitandoOValor) {
  const CasoLeitura& c = GetParam();
  OpcoesMedicao o;
  // Accepted cases only check that nothing is thrown; the stored value is checked by the
  // round-trip test.
  if (!c.erro) {
    EXPECT_NO_THROW(DefinirOpcao(o, c.opcao, c.valor));
    return;
  }
  try {
    DefinirOpcao(o, c.opcao, c.valor);
    FAIL() << "aceitou " << c.valor;
  } catch (const ErroOpcao& e) {
    EXPECT_EQ(std::string(e.what()), c.erro);
  }
  // Needs OpcoesMedicao to compare by value; a reader that sets a field before refusing would fail
  // here.
  EXPECT_EQ(o, OpcoesMedicao{}) << "uma recusa não muda nada";
}

// Cases sit on the bounds: 255 and 256, 1048576 and 1048577, dpi 0 and 1. A leading space is
// refused, so no trimming happens. Accent and capital in "Automático" are accepted. The area takes
// a comma or a point but only one separator, and ",5" is accepted while a lone "," is refused.
INSTANTIATE_TEST_SUITE_P(
    Casos, DefinirOpcaoTest,
    testing::Values(
        CasoLeitura{"FundoExato", "fundo", "exato", nullptr},
        CasoLeitura{"FundoAutomaticoComAcento", "fundo", "Automático", nullptr},
        CasoLeitura{"Fundo0", "fundo", "0", nullptr},
        CasoLeitura{"Fundo255", "fundo", "255", nullptr},
        CasoLeitura{"Fundo256", "fundo", "256",
                    "fundo inválido: \"256\" (use exato, automatico ou um limiar de cinza de 0 a "
                    "255)."},
        CasoLeitura{"Fundo300", "fundo", "300",
                    "fundo inválido: \"300\" (use exato, automatico ou um limiar de cinza de 0 a "
                    "255)."},
        CasoLeitura{"FundoNegativo", "fundo", "-1",
                    "fundo inválido: \"-1\" (use exato, automatico ou um limiar de cinza de 0 a "
                    "255)."},
        CasoLeitura{"FundoVazio", "fundo", "",
                    "fundo inválido: \"\" (use exato, automatico ou um limiar de cinza de 0 a "
                    "255)."},
        CasoLeitura{"FundoComEspaco", "fundo", " 20",
                    "fundo inválido: \" 20\" (use exato, automatico ou um limiar de cinza de 0 a "
                    "255)."},
        CasoLeitura{"Margem0", "margem", "0", nullptr},
        CasoLeitura{"MargemMaxima", "margem", "1048576", nullptr},
        CasoLeitura{"MargemNegativa", "margem", "-1",
                    "margem inválida: \"-1\" (use um número inteiro de pixels de 0 a 1048576)."},
        CasoLeitura{"MargemAcimaDoMaximo", "margem", "1048577",
                    "margem inválida: \"1048577\" (use um número inteiro de pixels de 0 a "
                    "1048576)."},
        CasoLeitura{"MargemFracionaria", "margem", "2.5",
                    "margem inválida: \"2.5\" (use um número inteiro de pixels de 0 a 1048576)."},
        CasoLeitura{"MargemEnorme", "margem", "99999999999999999999999",
                    "margem inválida: \"99999999999999999999999\" (use um número inteiro de "
                    "pixels de 0 a 1048576)."},
        CasoLeitura{"AreaComVirgula", "area-minima", "0,01", nullptr},
        CasoLeitura{"AreaComPonto", "area-minima", "0.01", nullptr},
        CasoLeitura{"AreaSoDecimais", "area-minima", ",5", nullptr},
        CasoLeitura{"AreaTexto", "area-minima", "abc",
                    "área mínima inválida: \"abc\" (use um número de 0 a 10000 cm², como 0,01)."},
        CasoLeitura{"AreaDoisSeparadores", "area-minima", "1,2,3",
                    "área mínima inválida: \"1,2,3\" (use um número de 0 a 10000 cm², como "
                    "0,01)."},
        CasoLeitura{"AreaNegativa", "area-minima", "-0,5",
                    "área mínima inválida: \"-0,5\" (use um número de 0 a 10000 cm², como 0,01)."},
        CasoLeitura{"AreaSoSeparador", "area-minima", ",",
                    "área mínima inválida: \",\" (use um número de 0 a 10000 cm², como 0,01)."},
        CasoLeitura{"AreaGrandeDemais", "area-minima", "10000,5",
                    "área mínima inválida: \"10000,5\" (use um número de 0 a 10000 cm², como "
                    "0,01)."},
        CasoLeitura{"Dpi300", "dpi", "300", nullptr},
        CasoLeitura{"Dpi0", "dpi", "0",
                    "resolução inválida: \"0\" (use um número inteiro de dpi de 1 a 1000000)."},
        CasoLeitura{"DpiTexto", "dpi", "300dpi",
                    "resolução inválida: \"300dpi\" (use um número inteiro de dpi de 1 a "
                    "1000000)."},
        CasoLeitura{"OpcaoDesconhecida", "brilho", "3",
                    "opção de medição desconhecida: \"brilho\"."}),
    [](const auto& info) { return std::string(info.param.nome); });

// What OpcoesComoTexto writes, DefinirOpcao reads back as the same options: the settings file and
// the command line share one form.
TEST(OpcoesComoTexto, VoltaAsMesmasOpcoes) {
  // Case 0 keeps every default, so it writes no pairs and must read back unchanged.
  std::vector<OpcoesMedicao> casos(6);
  casos[1].Fundo = RegraFundo::Automatico;
  casos[2].Fundo = RegraFundo::Limiar;
  casos[2].Limiar = 0;
  casos[3].Margem = 20;
  // This sum is 0.30000000000000004, which needs 17 significant digits. A shorter text would read
  // back as a different double and break the equality.
  casos[3].AreaMinima = 0.1 + 0.2;  // not a short decimal: every digit must survive
  casos[4].Dpi = 600;
  // Whatever form is written for this tiny area must still be accepted by the area reader and give
  // back the same double.
  casos[4].AreaMinima = 1e-7;
  // Copies case 3's margin and area, then adds a threshold and the lowest accepted dpi, so every
  // option is written at once.
  casos[5] = casos[3];
  casos[5].Fundo = RegraFundo::Limiar;
  casos[5].Limiar = 213;
  casos[5].Dpi = 1;
  for (const OpcoesMedicao& o : casos) {
    OpcoesMedicao lidas;
    for (const auto& [nome, valor] : OpcoesComoTexto(o)) {
      DefinirOpcao(lidas, nome, valor);
    }
    EXPECT_EQ(lidas, o);
  }
  // Only fields that differ from the defaults are written.
  EXPECT_TRUE(OpcoesComoTexto({}).empty());
  using Pares = std::vector<std::pair<std::string, std::string>>;
  // The pairs come in the order fundo, margem, area-minima, dpi. A threshold is written as the
  // bare number under "fundo", and the area uses a point whatever number format is used elsewhere.
  EXPECT_EQ(OpcoesComoTexto(casos[5]), (Pares{{"fundo", "213"},
                                              {"margem", "20"},
                                              {"area-minima", "0.30000000000000004"},
                                              {"dpi", "1"}}));
}

TEST(Validar, RecusaCamposForaDoIntervalo) {
  // Builds default options and applies one change, so each bad case differs from valid defaults in
  // a single field.
  auto com = [](auto alterar) {
    OpcoesMedicao o;
    alterar(o);
    return o;
  };
  EXPECT_NO_THROW(Validar({}));
  EXPECT_NO_THROW(Validar(com([](OpcoesMedicao& o) { o.Limiar = 999; })))
      << "o limiar só conta com a regra de limiar";
  const OpcoesMedicao ruins[] = {
      com([](OpcoesMedicao& o) {
        // The threshold is range-checked here because the threshold rule is now active; compare
        // 999 accepted above.
        o.Fundo = RegraFundo::Limiar;
        o.Limiar = -1;
      }),
      com([](OpcoesMedicao& o) { o.Margem = -1; }),
      com([](OpcoesMedicao& o) { o.AreaMinima = -0.001; }),
      com([](OpcoesMedicao& o) { o.AreaMinima = INFINITY; }),
      com([](OpcoesMedicao& o) { o.Dpi = -300; }),
      com([](OpcoesMedicao& o) { o.Fundo = RegraFundo(7); }),
  };
  for (const OpcoesMedicao& o : ruins) {
    EXPECT_THROW(Validar(o), ErroOpcao);
  }
}

// ---- The summary's lines ----

struct CasoDescricao {
  const char* nome;
  OpcoesMedicao opcoes;
  const char* texto;
};

class DescreverOpcoesTest : public testing::TestWithParam<CasoDescricao> {};

// Fields at their defaults produce no text, so the default case expects an empty string.
TEST_P(DescreverOpcoesTest, SoAsQueNaoSaoPadrao) {
  EXPECT_EQ(DescreverOpcoes(GetParam().opcoes, kPtBr), GetParam().texto);
}

OpcoesMedicao Exemplo() {
  OpcoesMedicao o;
  o.Fundo = RegraFundo::Automatico;
  o.Margem = 20;
  o.AreaMinima = 0.01;
  return o;
}

// The brace cases rely on the field order Fundo, Limiar, Margem, AreaMinima, Dpi. The cases show
// that a threshold is described only under the Limiar rule, Dpi 0 adds no resolution text, and
// areas get thousands grouping and four decimals.
INSTANTIATE_TEST_SUITE_P(
    Casos, DescreverOpcoesTest,
    testing::Values(
        CasoDescricao{"Padrao", {}, ""},
        CasoDescricao{"Exemplo", Exemplo(),
                      "fundo automático, margem 20 px, área mínima 0,0100 cm²"},
        CasoDescricao{"Limiar", {RegraFundo::Limiar, 200, 0, 0, 0}, "fundo acima de 200"},
        CasoDescricao{"LimiarSemARegraNaoConta", {RegraFundo::Exato, 200, 0, 0, 0}, ""},
        CasoDescricao{
            "AreaGrande", {RegraFundo::Exato, 254, 0, 1234.5, 0}, "área mínima 1.234,5000 cm²"},
        CasoDescricao{
            "Dpi", {RegraFundo::Exato, 254, 3, 0, 300}, "margem 3 px, resolução 300 dpi"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Covered area 0.5 is the value the summary totals. The corrected area is not set here and prints
// as 0,0000.
TFigurasAreaFoliar FiguraFolha(int32_t limiar, bool informada) {
  TFigurasAreaFoliar f;
  f.Arquivo = "/a.bmp";
  f.Resolucao = 300;
  f.AreaTotal = 2;
  f.AreaIgnorada = 1.5;
  f.AreaCoberta = 0.5;
  f.LimiarFundo = limiar;
  f.ResolucaoInformada = informada;
  return f;
}

TEST(ResumoComOpcoes, LinhaDeOpcoesLimiarEResolucaoInformada) {
  OpcoesMedicao o = Exemplo();
  o.Dpi = 300;
  // Dpi 300 adds "resolução 300 dpi" to the options line, which leads the summary as "# Opções:".
  TResumo resumo(mtAreaFoliar, 0, kPtBr, o);
  // A threshold of 213 adds the "Limiar do fundo" line, and true adds "(informada)" after the
  // resolution.
  resumo.Adicionar(FiguraFolha(213, true));
  EXPECT_EQ(resumo.Concluir(),
            "# Opções: fundo automático, margem 20 px, área mínima 0,0100 cm², resolução 300 dpi\n"
            "# Imagem: /a.bmp\n"
            "  - Resolução...........: 300 dpi (informada)\n"
            "  - Limiar do fundo.....: 213\n"
            "  - Área total (cm²)....: 2,0000\n"
            "  - Área ignorada (cm²).: 1,5000\n"
            "  - Área corrigida (cm²): 0,0000\n"
            "  - Área coberta (cm²)..: 0,5000\n"
            "\n"
            "# TOTALIZADORES:\n"
            "  - Área foliar (cm²)...: 0,5000");

  // In this method a threshold of 0 is still printed. ResolucaoInformada is left at its default
  // and adds no "(informada)". Indices 2 to 4 count from the options line and the image line.
  TResumo lombo(mtOlhoDeLombo, 0, kPtBr, o);
  TFigurasOlhoDeLombo f;
  f.Arquivo = "/b.bmp";
  f.Resolucao = 300;
  f.LimiarFundo = 0;
  f.AreaTotal = 1;
  f.Regioes = {1};
  lombo.Adicionar(f);
  EXPECT_EQ(lombo.Linhas()[2], "  - Resolução...........: 300");
  EXPECT_EQ(lombo.Linhas()[3], "  - Limiar do fundo.....: 0");
  EXPECT_EQ(lombo.Linhas()[4], "  - Número de Imagens...: 1");
}

// With the default options the summary is the standard one, byte for byte, even when the caller
// passes the options explicitly.
TEST(ResumoComOpcoes, PadraoNaoMudaUmByte) {
  auto montar = [](const OpcoesMedicao* o) {
    // Builds with or without the options argument, so both constructors are compared.
    TResumo r = o ? TResumo(mtAreaFoliar, 0, kPtBr, *o) : TResumo(mtAreaFoliar, 0, kPtBr);
    r.Adicionar(FiguraFolha(-1, false));
    return r.Concluir();
  };
  const OpcoesMedicao padrao;
  EXPECT_EQ(montar(&padrao), montar(nullptr));
  // Threshold -1 and an unreported resolution add no lines. Default options add no "# Opções:"
  // line, so the summary opens with the image.
  EXPECT_TRUE(
      montar(nullptr).starts_with("# Imagem: /a.bmp\n  - Resolução...........: 300\n"
                                  "  - Área total"));
}

}  // namespace
}  // namespace velmo
