/*
 * Builds the analysis report's rows and its banded layout, then computes the layout's derived
 * texts while it prints. The constructor copies the method and sampled area, creates the report
 * and builds the fields and bands. Next it wires the before-print handlers, fills `CDSImp` through
 * `MontarLinhas` and hides the bands and labels that do not belong to the method. `Preparar`
 * resets the loin-eye counter and runs the layout over `CDSImp`. The handlers then fill the labels
 * from `FTotal`, `FAreaAmostrada`, `FContador` and the two `SomaDados` sums.
 */
#include "Impressao.h"

#include <cmath>

#include "AreaFoliar.h"
#include "OlhoDeLombo.h"
#include "dialogos.h"
#include "imagem.h"
#include "numeros.h"
#include "resumo.h"

namespace velmo {

TfrmImpressao* frmImpressao = nullptr;

namespace {

using bandas::Alinhamento;
using bandas::Banda;
using bandas::TipoBanda;

// Printed by `lblIAFBeforePrint` and `lblAOLBeforePrint` in place of a quotient that is not
// finite.
const QString kErro = QStringLiteral("ERRO!");

// Keeps at most `kTamanhoNome` characters of the file name; a shorter name is kept whole by
// `left`.
QString Nome(const std::string& arquivo) {
  return QString::fromStdString(arquivo).left(kTamanhoNome);
}

// An empty optional becomes a null QVariant, so the field has no value instead of a 0.
QVariant Opcional(const std::optional<double>& v) {
  return v ? QVariant(*v) : QVariant();
}

// A label: bold captions, regular values; `direita` puts its right edge at the box's right edge.
bandas::Rotulo* Rotulo(Banda* banda, const char* nome, QRectF caixa, const QString& texto,
                       bool negrito, Alinhamento alinhamento = Alinhamento::Esquerda) {
  auto* r = banda->Adicionar<bandas::Rotulo>(QLatin1String(nome), caixa);
  r->texto = texto;
  r->fonte = bandas::Fonte(QStringLiteral("Arial"), 11, negrito);
  r->alinhamento = alinhamento;
  return r;
}

// Reuses `Rotulo` for the bold, centred label, then replaces its 11-point font with one of size
// `pixels`.
bandas::Rotulo* Titulo(Banda* banda, const char* nome, QRectF caixa, const QString& texto,
                       int pixels) {
  auto* r = Rotulo(banda, nome, caixa, texto, true, Alinhamento::Centro);
  r->fonte = bandas::Fonte(QStringLiteral("Arial"), pixels, true);
  return r;
}

// Shared by the three area captions of the group header, the group detail line and the leaf detail
// band.
const QString kArea = QStringLiteral("Área (cm²):");
const QString kImagem = QStringLiteral("Imagem:");

}  // namespace

// Also formats the animal count in `lblNum_AnimaisBeforePrint`, so the count prints in the same
// number format as the areas.
QString FormatarArea(double Valor) {
  return FormatarNumeroUsuario(Valor);
}

// Null slots give no row. Example, method 3 with images of 2 and 3 regions: five rows, only
// `AREA_COB` set on each, and `Total` is 5. In the leaf branch `Total` stays 0.
std::vector<TLinhaImpressao> MontarLinhas(const TDadosAnalise& Dados, int32_t& Total) {
  std::vector<TLinhaImpressao> linhas;
  Total = 0;
  // Any other method value, 0 or unexpected ones included, takes the leaf branch below.
  if (Dados.Metodo == 3) {
    for (const TProcessaOlhoDeLombro* olho : Dados.OlhosDeLombo) {
      if (!olho)
        continue;
      const int32_t n = olho->GetNumeroRegioes();
      Total += n;
      // Line k of an image is counted region k, as the summary and the CSV number them.
      for (int32_t j = 1; j <= n; ++j) {
        TLinhaImpressao linha;
        linha.NOME = Nome(olho->GetArquivo());
        // Regions are read with indices 1 to n.
        linha.AREA_COB = olho->GetAreaRegiao(j);
        linhas.push_back(std::move(linha));
      }
    }
    return linhas;
  }
  for (const TAreaFoliar* folha : Dados.AreasFoliares) {
    if (!folha)
      continue;
    TLinhaImpressao linha;
    linha.NOME = Nome(folha->GetArquivo());
    linha.AREA_TOT = folha->GetAreaTotal();
    linha.AREA_COB = folha->GetAreaCoberta();
    linha.AREA_IGN = folha->GetAreaIgnorada();
    linha.AREA_COR = folha->GetAreaCorrigida();
    linhas.push_back(std::move(linha));
  }
  return linhas;
}

TfrmImpressao::TfrmImpressao(const TDadosAnalise& Dados, const OpcoesMedicao& Opcoes) {
  FormCreate(Dados, Opcoes);
}

TfrmImpressao::~TfrmImpressao() {
  // FormDestroy: the table goes first, then the layout, as the layout's sums read the table.
  CDSImp.linhas.clear();
  RLReport1.reset();
}

void TfrmImpressao::FormCreate(const TDadosAnalise& Dados, const OpcoesMedicao& Opcoes) {
  // Only the method and sampled area are kept, because the print handlers read them after the
  // analysis objects are gone from view.
  FMetodo = Dados.Metodo;
  FAreaAmostrada = Dados.AreaAmostrada;
  // Zeroed here and then set by `MontarLinhas`; the handlers read it only at print time, after
  // that.
  FTotal = 0;
  fltPDF.titulo = QStringLiteral("Relatório de análises");
  fltPDF.criador = TituloAplicacao();
  RLReport1 = std::make_unique<bandas::Relatorio>();
  CriarCampos();
  CriarCabecalho();
  CriarTextos();
  // Otherwise `bndOpcoes` and `lblOpcoes` stay null, so code that touches them must test for null.
  if (!Opcoes.Padrao())
    CriarOpcoes(Opcoes);
  CriarGrupo();
  CriarAreaFoliar();
  CriarTotais();
  LigarEventos();

  // The rows are filled after the layout exists, and the visibility below depends only on the
  // method.
  CDSImp.linhas = MontarLinhas(Dados, FTotal);
  // For method 3, each image's header shows only its name. Each region line carries the area, so
  // the group header's area caption and value are hidden. For the other methods the whole group is
  // hidden.
  if (FMetodo == 3) {
    bndAreaFoliar->visivel = false;
    RLLabel10->visivel = false;
    RLDBText2->visivel = false;
  } else {
    bndOlhoDeLombo->visivel = false;
  }
  // Method 0 shows neither totals band; methods 1 and 2 show the leaf totals; method 3 shows the
  // loin-eye totals.
  bndIAF->visivel = FMetodo == 1 || FMetodo == 2;
  bndAOL->visivel = FMetodo == 3;
  switch (FMetodo) {
    // Method 1 keeps only the total leaf area: the sampled-area and index captions and values are
    // hidden.
    case 1:
      lblTitulo->texto = QStringLiteral("Área Foliar");
      RLLabel18->visivel = false;
      RLLabel19->visivel = false;
      lblArea_Amostrada->visivel = false;
      lblIAF->visivel = false;
      break;
    case 2:
      lblTitulo->texto = QStringLiteral("Índice de Área Foliar");
      break;
    case 3:
      lblTitulo->texto = QStringLiteral("Área de Olho de Lombo");
      break;
    // An unknown method leaves `lblTitulo` with the empty text it was created with.
    default:
      break;
  }
}

void TfrmImpressao::CriarCampos() {
  using Campo = bandas::Tabela<TLinhaImpressao>::Campo;
  // Formats the four numeric fields; `NOME` has no formatter and prints as its text.
  auto area = [](const QVariant& v) { return FormatarArea(v.toDouble()); };
  CDSImp.campos = {
      Campo{QStringLiteral("NOME"), [](const TLinhaImpressao& l) { return QVariant(l.NOME); }, {}},
      Campo{QStringLiteral("AREA_TOT"),
            [](const TLinhaImpressao& l) { return Opcional(l.AREA_TOT); }, area},
      Campo{QStringLiteral("AREA_COB"),
            [](const TLinhaImpressao& l) { return Opcional(l.AREA_COB); }, area},
      Campo{QStringLiteral("AREA_IGN"),
            [](const TLinhaImpressao& l) { return Opcional(l.AREA_IGN); }, area},
      Campo{QStringLiteral("AREA_COR"),
            [](const TLinhaImpressao& l) { return Opcional(l.AREA_COR); }, area},
  };
}

void TfrmImpressao::CriarCabecalho() {
  RLBand2 = RLReport1->AdicionarBanda(QStringLiteral("RLBand2"), TipoBanda::Cabecalho, 82);
  imgImpressao =
      RLBand2->Adicionar<bandas::Imagem>(QStringLiteral("imgImpressao"), QRectF(25, 3, 76, 76));
  // Rasterised at three times its 100 × 100 size, so that paper and PDF show it sharp.
  imgImpressao->figura =
      RenderizarFigura(QLatin1String(Figura::LogoRelatorio), QSize(100, 100), 3).toImage();
  RLLabel5 =
      Titulo(RLBand2, "RLLabel5", QRectF(158, 3, 402, 22), QStringLiteral("VELMO - ARVELIM"), 19);
  RLLabel6 = Titulo(RLBand2, "RLLabel6", QRectF(254, 33, 210, 19),
                    QStringLiteral("RELATÓRIO DE ANÁLISES"), 16);
  // Its text is left empty here and set by `FormCreate` from the method.
  lblTitulo = Titulo(RLBand2, "lblTitulo", QRectF(326, 60, 66, 19), QString(), 16);
  // The page number and the date and time both sit at the right edge of the title block.
  RLSystemInfo1 = RLBand2->Adicionar<bandas::InfoSistema>(QStringLiteral("RLSystemInfo1"),
                                                          QRectF(605, 38, 110, 14),
                                                          bandas::InfoSistema::Tipo::NumeroPagina);
  RLSystemInfo1->alinhamento = Alinhamento::Direita;
  RLSystemInfo2 = RLBand2->Adicionar<bandas::InfoSistema>(QStringLiteral("RLSystemInfo2"),
                                                          QRectF(681, 65, 34, 14),
                                                          bandas::InfoSistema::Tipo::DataHora);
  RLSystemInfo2->alinhamento = Alinhamento::Direita;
}

void TfrmImpressao::CriarTextos() {
  RLBand1 = RLReport1->AdicionarBanda(QStringLiteral("RLBand1"), TipoBanda::Cabecalho, 70);
  // A line along the bottom of the project, responsible and treatment block.
  RLBand1->bordas.base = true;
  RLLabel1 = Rotulo(RLBand1, "RLLabel1", QRectF(50, 8, 46, 14), QStringLiteral("Projeto:"), true,
                    Alinhamento::Direita);
  RLLabel2 = Rotulo(RLBand1, "RLLabel2", QRectF(19, 28, 77, 14), QStringLiteral("Responsável:"),
                    true, Alinhamento::Direita);
  RLLabel3 = Rotulo(RLBand1, "RLLabel3", QRectF(26, 48, 70, 14), QStringLiteral("Tratamento:"),
                    true, Alinhamento::Direita);
  lblPro = Rotulo(RLBand1, "lblPro", QRectF(107, 8, 570, 14), QString(), false);
  lblPro->autoTamanho = false;
  lblRes = Rotulo(RLBand1, "lblRes", QRectF(107, 28, 570, 14), QString(), false);
  lblRes->autoTamanho = false;
  memTra = RLBand1->Adicionar<bandas::Memo>(QStringLiteral("memTra"), QRectF(107, 48, 570, 14));
}

void TfrmImpressao::CriarOpcoes(const OpcoesMedicao& Opcoes) {
  bndOpcoes = RLReport1->AdicionarBanda(QStringLiteral("bndOpcoes"), TipoBanda::Cabecalho, 22);
  const QString texto = QStringLiteral("Opções de medição: ") +
                        QString::fromStdString(DescreverOpcoes(Opcoes, FormatoDoUsuario()));
  lblOpcoes = Rotulo(bndOpcoes, "lblOpcoes", QRectF(19, 4, 696, 14), texto, false);
  lblOpcoes->autoTamanho = false;
}

void TfrmImpressao::CriarGrupo() {
  // Grouped on `NOME`, which is the name after `Nome` has cut it to `kTamanhoNome` characters.
  bndOlhoDeLombo =
      RLReport1->AdicionarGrupo(QStringLiteral("bndOlhoDeLombo"), QStringLiteral("NOME"));
  RLBand3 = bndOlhoDeLombo->Adicionar(QStringLiteral("RLBand3"), TipoBanda::CabecalhoColuna, 30);
  RLLabel8 =
      Rotulo(RLBand3, "RLLabel8", QRectF(45, 8, 51, 14), kImagem, true, Alinhamento::Direita);
  RLDBMemo1 = RLBand3->Adicionar<bandas::MemoDados>(
      QStringLiteral("RLDBMemo1"), QRectF(107, 8, 435, 14), QStringLiteral("NOME"));
  RLLabel10 =
      Rotulo(RLBand3, "RLLabel10", QRectF(575, 8, 64, 14), kArea, true, Alinhamento::Direita);
  RLDBText2 = RLBand3->Adicionar<bandas::TextoDados>(
      QStringLiteral("RLDBText2"), QRectF(655, 8, 60, 14), QStringLiteral("AREA_COB"));

  RLBand4 = bndOlhoDeLombo->Adicionar(QStringLiteral("RLBand4"), TipoBanda::Detalhe, 16);
  // The fixed text is replaced at print time by `RLLabel4BeforePrint` with the region's number.
  RLLabel4 =
      Rotulo(RLBand4, "RLLabel4", QRectF(107, 1, 51, 14), QStringLiteral("# Figura 1"), false);
  RLLabel9 = Rotulo(RLBand4, "RLLabel9", QRectF(575, 1, 64, 14), kArea, true, Alinhamento::Direita);
  RLDBText1 = RLBand4->Adicionar<bandas::TextoDados>(
      QStringLiteral("RLDBText1"), QRectF(655, 1, 60, 14), QStringLiteral("AREA_COB"));
}

void TfrmImpressao::CriarAreaFoliar() {
  bndAreaFoliar =
      RLReport1->AdicionarBanda(QStringLiteral("bndAreaFoliar"), TipoBanda::Detalhe, 30);
  RLLabel11 = Rotulo(bndAreaFoliar, "RLLabel11", QRectF(45, 8, 51, 14), kImagem, true,
                     Alinhamento::Direita);
  RLDBMemo2 = bndAreaFoliar->Adicionar<bandas::MemoDados>(
      QStringLiteral("RLDBMemo2"), QRectF(107, 8, 435, 14), QStringLiteral("NOME"));
  RLLabel12 =
      Rotulo(bndAreaFoliar, "RLLabel12", QRectF(575, 8, 64, 14), kArea, true, Alinhamento::Direita);
  RLDBText3 = bndAreaFoliar->Adicionar<bandas::TextoDados>(
      QStringLiteral("RLDBText3"), QRectF(655, 8, 60, 14), QStringLiteral("AREA_COB"));
}

void TfrmImpressao::CriarTotais() {
  bndAOL = RLReport1->AdicionarBanda(QStringLiteral("bndAOL"), TipoBanda::Sumario, 63);
  bndAOL->bordas.topo = true;
  RLLabel7 =
      Rotulo(bndAOL, "RLLabel7", QRectF(449, 8, 190, 14),
             QStringLiteral("Área de olho de lombo total (cm²):"), true, Alinhamento::Direita);
  // The sum of `AREA_COB`; `lblAOLBeforePrint` reads it through `Valor()` for the mean.
  RLDBResult1 = bndAOL->Adicionar<bandas::SomaDados>(
      QStringLiteral("RLDBResult1"), QRectF(655, 8, 92, 14), QStringLiteral("AREA_COB"));
  RLLabel20 = Rotulo(bndAOL, "RLLabel20", QRectF(526, 28, 113, 14),
                     QStringLiteral("Número de animais:"), true, Alinhamento::Direita);
  lblNum_Animais = Rotulo(bndAOL, "lblNum_Animais", QRectF(655, 28, 78, 14), QString(), false);
  RLLabel21 = Rotulo(bndAOL, "RLLabel21", QRectF(471, 48, 168, 14),
                     QStringLiteral("Área de olho de lombo média:"), true, Alinhamento::Direita);
  lblAOL = Rotulo(bndAOL, "lblAOL", QRectF(655, 48, 35, 14), QString(), false);

  bndIAF = RLReport1->AdicionarBanda(QStringLiteral("bndIAF"), TipoBanda::Sumario, 63);
  bndIAF->bordas.topo = true;
  RLLabel15 = Rotulo(bndIAF, "RLLabel15", QRectF(517, 8, 122, 14),
                     QStringLiteral("Área foliar total (cm²):"), true, Alinhamento::Direita);
  // The leaf total; `lblIAFBeforePrint` divides its `Valor()` by the sampled area.
  RLDBResult2 = bndIAF->Adicionar<bandas::SomaDados>(
      QStringLiteral("RLDBResult2"), QRectF(655, 8, 92, 14), QStringLiteral("AREA_COB"));
  RLLabel18 = Rotulo(bndIAF, "RLLabel18", QRectF(513, 28, 126, 14),
                     QStringLiteral("Área amostrada (cm²):"), true, Alinhamento::Direita);
  lblArea_Amostrada =
      Rotulo(bndIAF, "lblArea_Amostrada", QRectF(655, 28, 96, 14), QString(), false);
  RLLabel19 = Rotulo(bndIAF, "RLLabel19", QRectF(525, 48, 114, 14),
                     QStringLiteral("Índice de área foliar:"), true, Alinhamento::Direita);
  lblIAF = Rotulo(bndIAF, "lblIAF", QRectF(655, 48, 29, 14), QString(), false);
}

// Called after every band and label is created, because each lambda reaches members that must
// already be set.
void TfrmImpressao::LigarEventos() {
  bndOlhoDeLombo->antesImprimir = [this](bool& p) { bndOlhoDeLomboBeforePrint(p); };
  RLBand4->antesImprimir = [this](bool& p) { RLBand4BeforePrint(p); };
  RLLabel4->antesImprimir = [this](QString& t, bool& p) { RLLabel4BeforePrint(t, p); };
  lblArea_Amostrada->antesImprimir = [this](QString& t, bool& p) {
    lblArea_AmostradaBeforePrint(t, p);
  };
  lblIAF->antesImprimir = [this](QString& t, bool& p) { lblIAFBeforePrint(t, p); };
  lblNum_Animais->antesImprimir = [this](QString& t, bool& p) { lblNum_AnimaisBeforePrint(t, p); };
  lblAOL->antesImprimir = [this](QString& t, bool& p) { lblAOLBeforePrint(t, p); };
}

// Resets the counter so a second preparation of the same document numbers the regions from 1
// again.
void TfrmImpressao::Preparar() {
  FContador = 0;
  RLReport1->Preparar(CDSImp);
}

void TfrmImpressao::Visualizar(QWidget* Pai) {
  Preparar();
  // The preview works on the prepared report and uses `fltPDF` for the title and creator of an
  // exported PDF.
  Previa previa(*RLReport1, fltPDF, Pai);
  ExecutarDialogo(previa);
}

// The group's handler zeroes the count, `RLBand4`'s handler adds one and the label's handler
// prints it. An image with three regions reads 1, 2 and 3, provided the band's handler runs before
// its label's.
void TfrmImpressao::bndOlhoDeLomboBeforePrint(bool&) {
  FContador = 0;
}

void TfrmImpressao::RLBand4BeforePrint(bool&) {
  ++FContador;
}

void TfrmImpressao::RLLabel4BeforePrint(QString& Text, bool&) {
  Text = QStringLiteral("# Olho de Lombo %1").arg(FContador);
}

void TfrmImpressao::lblArea_AmostradaBeforePrint(QString& Text, bool&) {
  Text = FormatarArea(FAreaAmostrada);
}

void TfrmImpressao::lblIAFBeforePrint(QString& Text, bool&) {
  // A sampled area of 0 (also under a total of 0) and any quotient that is not a finite number
  // print as an error, never as an infinity or a not-a-number.
  const double total = RLDBResult2->Valor();
  // Example: a leaf total of 250 over a sampled area of 100 gives 2.5; a sampled area of 0 gives
  // NaN and so `kErro`.
  const double indice = FAreaAmostrada != 0 ? total / FAreaAmostrada : NAN;
  Text = std::isfinite(indice) ? FormatarArea(indice) : kErro;
}

void TfrmImpressao::lblNum_AnimaisBeforePrint(QString& Text, bool&) {
  // `FTotal` is the number of counted regions that `MontarLinhas` found over all images.
  Text = FormatarArea(FTotal);
}

void TfrmImpressao::lblAOLBeforePrint(QString& Text, bool&) {
  const double total = RLDBResult1->Valor();
  // Example: a total of 300 over 4 animals gives 75; with no regions the NaN prints as `kErro`.
  const double media = FTotal != 0 ? total / double(FTotal) : NAN;
  Text = std::isfinite(media) ? FormatarArea(media) : kErro;
}

}  // namespace velmo
