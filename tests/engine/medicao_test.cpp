#include "medicao.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bmp_teste.h"
#include "erros.h"
#include "folhas_teste.h"
#include "lote.h"
#include "metodo.h"
#include "progresso_teste.h"

namespace velmo {
namespace {

const FormatoNumero kPtBr{",", "."};
constexpr int32_t kPpm1 = 39;  // 1 dpi: every traced outline is a counted region

using teste::ProgressoGravado;

class MedicaoTest : public testing::Test {
 protected:
  void SetUp() override {
    folha_ = Gravar("folha.bmp", teste::Bmp24(teste::FolhaPequena(), teste::kPpmFolhaPequena));
    // Two traced outlines of 3 × 3 pixels at 1 dpi: two counted regions of 58.0644 cm².
    lombo_ = Gravar(
        "lombo.bmp",
        teste::Bmp24(teste::DeArte({"......###", "###...#.#", "#.#...###", "###......"}), kPpm1));
  }
  std::string Gravar(const std::string& nome, const std::vector<uint8_t>& bytes) {
    teste::Gravar(pasta_ / nome, bytes);
    return (pasta_ / nome).string();
  }

  teste::PastaTemporaria pasta_;
  std::string folha_;
  std::string lombo_;
};

// Methods 1 and 2 measure with TAreaFoliar, method 3 with a processed TProcessaOlhoDeLombro:
// the result holds that object alone, its figures, and no warning.
TEST_F(MedicaoTest, CadaMetodoMedeComSuaClasse) {
  for (uint8_t metodo : {mtAreaFoliar, mtIndiceAreaFoliar}) {
    SCOPED_TRACE(int(metodo));
    const TMedicao m = MedirImagem(folha_, metodo, {}, nullptr);
    ASSERT_TRUE(m.AreaFoliar);
    EXPECT_FALSE(m.OlhoDeLombo);
    ASSERT_TRUE(m.Figuras.AreaFoliar);
    EXPECT_FALSE(m.Figuras.OlhoDeLombo);
    const TFigurasAreaFoliar direto = Figuras(TAreaFoliar(folha_, nullptr));
    const TFigurasAreaFoliar& f = *m.Figuras.AreaFoliar;
    EXPECT_EQ(f.Arquivo, folha_);
    EXPECT_EQ(f.Resolucao, direto.Resolucao);
    EXPECT_EQ(f.AreaTotal, direto.AreaTotal);
    EXPECT_EQ(f.AreaIgnorada, direto.AreaIgnorada);
    EXPECT_EQ(f.AreaCorrigida, direto.AreaCorrigida);
    EXPECT_EQ(f.AreaCoberta, direto.AreaCoberta);
    EXPECT_EQ(f.AreaCoberta, Figuras(*m.AreaFoliar).AreaCoberta);
    EXPECT_TRUE(m.Avisos.empty());
  }

  const TMedicao m = MedirImagem(lombo_, mtOlhoDeLombo, {}, nullptr);
  ASSERT_TRUE(m.OlhoDeLombo);
  EXPECT_FALSE(m.AreaFoliar);
  ASSERT_TRUE(m.Figuras.OlhoDeLombo);
  EXPECT_FALSE(m.Figuras.AreaFoliar);
  EXPECT_EQ(m.OlhoDeLombo->GetNumeroRegioes(), 2);  // processed
  EXPECT_EQ(m.Figuras.OlhoDeLombo->Arquivo, lombo_);
  EXPECT_EQ(m.Figuras.OlhoDeLombo->Resolucao, 1);
  EXPECT_EQ(m.Figuras.OlhoDeLombo->Regioes, (std::vector<double>{58.0644, 58.0644}));
  EXPECT_EQ(m.Figuras.OlhoDeLombo->AreaTotal, m.OlhoDeLombo->GetAreaTotal());
  EXPECT_TRUE(m.Avisos.empty());
}

// The summary built from MedirImagem's figures is the one built from the objects themselves.
TEST_F(MedicaoTest, BlocoDoResumoIgualAoDoObjeto) {
  const struct {
    uint8_t metodo;
    double area;
    std::string caminho;
  } casos[] = {
      {mtAreaFoliar, 0, folha_}, {mtIndiceAreaFoliar, 12.5, folha_}, {mtOlhoDeLombo, 0, lombo_}};
  for (const auto& c : casos) {
    SCOPED_TRACE(int(c.metodo));
    TResumo resumo(c.metodo, c.area, kPtBr);
    AdicionarAoResumo(resumo, MedirImagem(c.caminho, c.metodo, {}, nullptr).Figuras);
    AdicionarAoResumo(resumo, MedirImagem(c.caminho, c.metodo, {}, nullptr).Figuras);
    std::string esperado;
    if (c.metodo == mtOlhoDeLombo) {
      TProcessaOlhoDeLombro olho(c.caminho, nullptr);
      olho.Processar();
      esperado = MontarResumo(c.metodo, c.area, {}, {&olho, &olho}, kPtBr);
    } else {
      const TAreaFoliar area(c.caminho, nullptr);
      esperado = MontarResumo(c.metodo, c.area, {&area, &area}, {}, kPtBr);
    }
    EXPECT_EQ(resumo.Concluir(), esperado);
  }
  TResumo vazio(mtAreaFoliar, 0, kPtBr);
  AdicionarAoResumo(vazio, {});
  EXPECT_EQ(vazio.Concluir(), "# TOTALIZADORES:\n  - Área foliar (cm²)...: 0,0000");
}

// The measurement drives the caller's progress exactly as its class does on its own.
TEST_F(MedicaoTest, ProgressoComoODaClasse) {
  ProgressoGravado pelaMedicao;
  ProgressoGravado pelaClasse;
  MedirImagem(folha_, mtAreaFoliar, {}, &pelaMedicao);
  const TAreaFoliar direta(folha_, &pelaClasse);
  EXPECT_EQ(pelaMedicao.chamadas, pelaClasse.chamadas);
  EXPECT_FALSE(pelaMedicao.chamadas.empty());

  ProgressoGravado lomboPelaMedicao;
  ProgressoGravado lomboPelaClasse;
  MedirImagem(lombo_, mtOlhoDeLombo, {}, &lomboPelaMedicao);
  TProcessaOlhoDeLombro(lombo_, &lomboPelaClasse).Processar();
  EXPECT_EQ(lomboPelaMedicao.chamadas, lomboPelaClasse.chamadas);
  EXPECT_FALSE(lomboPelaMedicao.chamadas.empty());
}

TEST_F(MedicaoTest, MetodoInvalido) {
  for (uint8_t metodo : {mtNenhum, uint8_t(4), uint8_t(255)}) {
    SCOPED_TRACE(int(metodo));
    EXPECT_THROW(MedirImagem(folha_, metodo, {}, nullptr), std::invalid_argument);
    EXPECT_THROW(MedirLote({}, metodo, 1), std::invalid_argument);
  }
}

// What cannot be measured raises the engine's error: its text names the file, its reason says
// the same without the name, for a caller that puts the name first.
TEST_F(MedicaoTest, ErroTemMotivoSemOCaminho) {
  const std::string curto = Gravar("curto.bmp", {'B', 'M', 1, 2, 3});
  const std::string vazio = Gravar("vazio.bmp", {});
  std::vector<uint8_t> jpeg = teste::Bmp24(teste::FolhaPequena());
  teste::Poe32(jpeg, 30, 4);  // biCompression BI_JPEG
  const std::string comJpeg = Gravar("jpeg.bmp", jpeg);
  const std::string falta = (pasta_ / "falta.bmp").string();
  const struct {
    const char* nome;
    std::string caminho;
    std::string mensagem;
    std::string motivo;
  } casos[] = {
      {"Invalido", curto,
       "O arquivo \"" + curto +
           "\" não é um bitmap válido: o arquivo tem só 5 bytes, menos que os cabeçalhos de um "
           "bitmap.",
       "não é um bitmap válido: o arquivo tem só 5 bytes, menos que os cabeçalhos de um bitmap"},
      {"NaoSuportado", comJpeg,
       "O arquivo \"" + comJpeg +
           "\" é um bitmap de um tipo não suportado: imagem JPEG dentro do bitmap.",
       "é um bitmap de um tipo não suportado: imagem JPEG dentro do bitmap"},
      {"NaoExiste", falta, "Não foi possível ler o arquivo \"" + falta + "\": ele não existe.",
       "não foi possível ler o arquivo: ele não existe"},
      {"SemPixels", vazio,
       "Não é possível medir a imagem \"" + vazio +
           "\": ela não tem pixels (largura 0 × altura 0).",
       "não é possível medir a imagem: ela não tem pixels (largura 0 × altura 0)"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    try {
      MedirImagem(c.caminho, mtAreaFoliar, {}, nullptr);
      FAIL() << "mediu sem erro";
    } catch (const ErroVelmo& e) {
      EXPECT_EQ(std::string(e.what()), c.mensagem);
      EXPECT_EQ(std::string(e.Motivo()), c.motivo);
    }
  }
  // An error made with its message alone gives that message as its reason.
  EXPECT_STREQ(ErroMedicao("só a mensagem").Motivo(), "só a mensagem");
}

// velmo-medir's lines on standard error, in list order: a skipped image's reason, then the
// warnings of measured images, each after its path.
TEST(AvisosDoLote, MotivoDosIgnoradosEAvisosDosMedidos) {
  std::vector<TImagemLote> itens(3);
  itens[0].Caminho = "a.bmp";
  itens[0].Figuras.AreaFoliar.emplace().Arquivo = "a.bmp";
  itens[0].Avisos = {"primeiro aviso", "segundo aviso"};
  itens[1].Caminho = "b.bmp";
  itens[1].Motivo = "não é um bitmap válido: curto";
  itens[2].Caminho = "c.bmp";
  itens[2].Figuras.OlhoDeLombo.emplace().Arquivo = "c.bmp";
  EXPECT_EQ(AvisosDoLote(itens), (std::vector<std::string>{
                                     "velmo-medir: a.bmp: primeiro aviso",
                                     "velmo-medir: a.bmp: segundo aviso",
                                     "velmo-medir: b.bmp: não é um bitmap válido: curto",
                                 }));
}

}  // namespace
}  // namespace velmo
