// The report document: rows built from real measurement objects, the texts each method prints,
// the before-print handlers, pagination and drawing. Pages are checked through the items the band
// engine places, which are exactly what `Desenhar` draws.

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QtTest>
#include <memory>

#include "AreaFoliar.h"
#include "Impressao.h"
#include "OlhoDeLombo.h"
#include "bmp_teste.h"

using namespace velmo;

namespace {

constexpr int32_t kUmDpi = 39;  // one pixel is 6.4516 cm²: every loin-eye region counts

// Three outlines of 1, 9 and 12 pixels, found in this order.
const std::vector<std::string> kTresRegioes{"...............", ".#...###..####.", ".....#.#..#..#.",
                                            ".....###..####.", "..............."};

struct TextoImpresso {
  int pagina;
  QString controle;
  QString texto;
  QRectF caixa;
};

// Pages are walked in order and items in the order the engine placed them, so the result is in
// print order, which Sequencia and the last-page check rely on.
std::vector<TextoImpresso> Textos(const bandas::Relatorio& r) {
  std::vector<TextoImpresso> t;
  for (int p = 0; p < r.Paginas(); ++p)
    for (const auto& item : r.Itens(p))
      if (item.tipo == bandas::Item::Tipo::Texto)
        t.push_back({p, item.controle, item.texto, item.caixa});
  return t;
}

// Returns one entry per time the control printed, across all pages: an empty list means the
// control was hidden and size() counts its repeats.
QStringList De(const bandas::Relatorio& r, const QString& controle) {
  QStringList l;
  for (const auto& t : Textos(r))
    if (t.controle == controle)
      l << t.texto;
  return l;
}

// The texts of the rows' controls in printed order, as "control=text".
QStringList Sequencia(const bandas::Relatorio& r, const QStringList& controles) {
  QStringList l;
  for (const auto& t : Textos(r))
    if (controles.contains(t.controle))
      l << t.controle + QLatin1Char('=') + t.texto;
  return l;
}

// Only the name and the covered area are set; the other areas stay empty, as loin-eye rows leave
// them.
TLinhaImpressao Linha(const QString& nome, double cob) {
  TLinhaImpressao l;
  l.NOME = nome;
  l.AREA_COB = cob;
  return l;
}

}  // namespace

class ImpressaoTest : public QObject {
  Q_OBJECT

  std::unique_ptr<teste::PastaTemporaria> pasta_;
  int contador_ = 0;

  // Without a name, each call gets a new img<N>.bmp from contador_; a given name writes over any
  // earlier file of that name in the shared folder.
  std::string Gravar(const std::vector<std::string>& arte, const std::string& nome = {}) {
    const std::string caminho =
        (*pasta_ / (nome.empty() ? "img" + std::to_string(contador_++) + ".bmp" : nome)).string();
    teste::Gravar(caminho, teste::Bmp24(teste::DeArte(arte), kUmDpi));
    return caminho;
  }
  std::unique_ptr<TAreaFoliar> Folha(const std::vector<std::string>& arte,
                                     const std::string& nome = {}) {
    // The leaf measurement runs in the constructor, so results can be read at once; Olho below
    // also needs Processar before its regions exist.
    return std::make_unique<TAreaFoliar>(Gravar(arte, nome), nullptr);
  }
  std::unique_ptr<TProcessaOlhoDeLombro> Olho(const std::vector<std::string>& arte,
                                              const std::string& nome = {}) {
    auto o = std::make_unique<TProcessaOlhoDeLombro>(Gravar(arte, nome), nullptr);
    o->Processar();
    return o;
  }

 private slots:
  void initTestCase() {
    // The expected texts use Brazilian separators: a comma for decimals and a dot for thousands,
    // as in "38,7096" and "1.000,2500".
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    pasta_ = std::make_unique<teste::PastaTemporaria>();
  }
  void cleanupTestCase() { pasta_.reset(); }

  void linhasDaAreaFoliarNaOrdemDasImagens_data() {
    QTest::addColumn<int>("metodo");
    QTest::newRow("area foliar") << 1;
    QTest::newRow("indice") << 2;
    QTest::newRow("nenhum") << 0;
  }
  void linhasDaAreaFoliarNaOrdemDasImagens() {
    QFETCH(int, metodo);
    auto a = Folha({"#........................"}, "A.bmp");
    auto b = Folha({"##.......................", "#........................"}, "B.bmp");
    auto c = Folha({"###......................"}, "C.bmp");
    // The fields are the method, the sampled area, the leaf list and the loin-eye list; the null
    // slot must give no row.
    TDadosAnalise dados{uint8_t(metodo), 100, {a.get(), nullptr, b.get(), c.get()}, {}};
    int32_t total = -1;
    const auto linhas = MontarLinhas(dados, total);
    // Starting at -1 shows that MontarLinhas writes the total even for leaf methods, where it
    // stays 0.
    QCOMPARE(total, 0);
    QCOMPARE(int(linhas.size()), 3);  // the empty slot gives no row
    const TAreaFoliar* esperado[] = {a.get(), b.get(), c.get()};
    for (size_t i = 0; i < 3; ++i) {
      QCOMPARE(linhas[i].NOME, QString::fromStdString(esperado[i]->GetArquivo()));
      QCOMPARE(*linhas[i].AREA_TOT, esperado[i]->GetAreaTotal());
      QCOMPARE(*linhas[i].AREA_COB, esperado[i]->GetAreaCoberta());
      QCOMPARE(*linhas[i].AREA_IGN, esperado[i]->GetAreaIgnorada());
      QCOMPARE(*linhas[i].AREA_COR, esperado[i]->GetAreaCorrigida());
    }
  }

  // Row k of an image is the engine's counted region k, as in the summary and the CSV.
  void linhasDoOlhoDeLomboNaOrdemDasRegioes() {
    // A: three regions in raster order; an image without regions; an empty slot; B: one region.
    auto a = Olho(kTresRegioes, "A.bmp");
    // Neither the image without regions nor the null slot adds a row, so the rows are A's three,
    // then B's one.
    auto vazio = Olho({"....", "...."}, "V.bmp");
    auto b = Olho({"...", ".#.", "..."}, "B.bmp");
    QCOMPARE(a->GetNumeroRegioes(), 3);
    TDadosAnalise dados{3, 0, {}, {a.get(), vazio.get(), nullptr, b.get()}};
    int32_t total = 0;
    const auto linhas = MontarLinhas(dados, total);
    // The total counts regions: 3 from A, 0 from the empty image and 1 from B.
    QCOMPARE(total, 4);
    const std::pair<const TProcessaOlhoDeLombro*, int> esperado[] = {
        {a.get(), 1}, {a.get(), 2}, {a.get(), 3}, {b.get(), 1}};
    QCOMPARE(int(linhas.size()), 4);
    for (size_t i = 0; i < 4; ++i) {
      QCOMPARE(linhas[i].NOME, QString::fromStdString(esperado[i].first->GetArquivo()));
      QCOMPARE(*linhas[i].AREA_COB, esperado[i].first->GetAreaRegiao(esperado[i].second));
      QVERIFY(!linhas[i].AREA_TOT && !linhas[i].AREA_IGN && !linhas[i].AREA_COR);
    }
    // Regions of 1, 9 and 12 pixels, and B's one pixel: the sizes tell the regions apart.
    const double pixel = b->GetAreaRegiao(1);
    QCOMPARE(*linhas[0].AREA_COB, pixel);
    QCOMPARE(*linhas[1].AREA_COB, 9 * pixel);
    QCOMPARE(*linhas[2].AREA_COB, 12 * pixel);
  }

  void nomeCortadoEm255Caracteres() {
    // A 200-character folder plus a 100-character file name makes the stored path longer than 255;
    // the name is cut to its first 255 characters, so the tail is lost.
    const auto pastaLonga = pasta_->Caminho() / std::string(200, 'p');
    std::filesystem::create_directory(pastaLonga);
    const auto caminho = pastaLonga / (std::string(100, 'q') + ".bmp");
    teste::Gravar(caminho, teste::Bmp24(teste::DeArte({"#.."}), kUmDpi));
    auto longo = std::make_unique<TAreaFoliar>(caminho.string(), nullptr);
    auto curto = Folha({"#.."});
    int32_t total = 0;
    const auto linhas = MontarLinhas({1, 0, {longo.get(), curto.get()}, {}}, total);
    QVERIFY(longo->GetArquivo().size() > 255);
    QCOMPARE(linhas[0].NOME, QString::fromStdString(longo->GetArquivo()).left(255));
    QCOMPARE(linhas[0].NOME.size(), 255);
    QCOMPARE(linhas[1].NOME, QString::fromStdString(curto->GetArquivo()));
  }

  void partesVisiveisPorMetodo_data() {
    QTest::addColumn<int>("metodo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QStringList>("impressos");
    QTest::addColumn<QStringList>("ausentes");
    // The control groups are: leaf row controls, the loin-eye group and row controls, the loin-eye
    // summary, the leaf total, and the sampled-area and index pair.
    const QStringList folhas{"RLLabel11", "RLDBMemo2", "RLLabel12", "RLDBText3"};
    const QStringList grupo{"RLLabel8", "RLDBMemo1", "RLLabel4", "RLLabel9", "RLDBText1"};
    const QStringList aol{"RLLabel7",       "RLDBResult1", "RLLabel20",
                          "lblNum_Animais", "RLLabel21",   "lblAOL"};
    const QStringList iaf{"RLLabel15", "RLDBResult2"};
    const QStringList indice{"RLLabel18", "lblArea_Amostrada", "RLLabel19", "lblIAF"};
    // Method 1 prints the leaf rows and total; method 2 adds the index; method 3 shows only the
    // loin-eye parts; method 0 has an empty title but still prints the leaf row controls.
    QTest::newRow("1 area foliar")
        << 1 << QStringLiteral("Área Foliar") << folhas + iaf << grupo + aol + indice;
    QTest::newRow("2 indice") << 2 << QStringLiteral("Índice de Área Foliar")
                              << folhas + iaf + indice << grupo + aol;
    QTest::newRow("3 olho de lombo")
        << 3 << QStringLiteral("Área de Olho de Lombo") << grupo + aol
        << folhas + iaf + indice + QStringList{"RLLabel10", "RLDBText2"};
    QTest::newRow("0 nenhum") << 0 << QString() << folhas << grupo + aol + iaf + indice;
  }
  void partesVisiveisPorMetodo() {
    QFETCH(int, metodo);
    QFETCH(QString, titulo);
    QFETCH(QStringList, impressos);
    QFETCH(QStringList, ausentes);
    // The measurement lists are empty, so the single row comes only from CDSImp.linhas, set before
    // Preparar.
    TfrmImpressao f({uint8_t(metodo), 10, {}, {}});
    f.CDSImp.linhas = {Linha("/a.bmp", 1)};
    f.Preparar();
    QCOMPARE(De(*f.RLReport1, "lblTitulo"), QStringList{titulo});
    const QStringList cabecalho{"RLLabel5", "RLLabel6", "RLSystemInfo1", "RLSystemInfo2",
                                "RLLabel1", "RLLabel2", "RLLabel3",      "lblPro",
                                "lblRes",   "memTra"};
    for (const QString& c : cabecalho + impressos)
      QVERIFY2(De(*f.RLReport1, c).size() == 1, qPrintable(c));
    for (const QString& c : ausentes)
      QVERIFY2(De(*f.RLReport1, c).isEmpty(), qPrintable(c));
    QCOMPARE(De(*f.RLReport1, "RLLabel5"), QStringList{"VELMO - ARVELIM"});
    QCOMPARE(De(*f.RLReport1, "RLLabel6"), QStringList{"RELATÓRIO DE ANÁLISES"});
  }

  void areaFoliarABCComTotal() {
    auto a = Folha({"#........................"}, "A.bmp");
    auto b = Folha({"##......................."}, "B.bmp");
    auto c = Folha({"###......................"}, "C.bmp");
    TfrmImpressao f({1, 0, {a.get(), b.get(), c.get()}, {}});
    f.Preparar();
    QStringList esperado;
    double soma = 0;
    // Each image adds four texts in image order, and the total is the sum of the covered areas.
    for (const auto* m : {a.get(), b.get(), c.get()}) {
      esperado << "RLLabel11=Imagem:"
               << "RLDBMemo2=" + QString::fromStdString(m->GetArquivo()) << "RLLabel12=Área (cm²):"
               << "RLDBText3=" + FormatarArea(m->GetAreaCoberta());
      soma += m->GetAreaCoberta();
    }
    QCOMPARE(Sequencia(*f.RLReport1, {"RLLabel11", "RLDBMemo2", "RLLabel12", "RLDBText3"}),
             esperado);
    QCOMPARE(De(*f.RLReport1, "RLLabel15"), QStringList{"Área foliar total (cm²):"});
    QCOMPARE(De(*f.RLReport1, "RLDBResult2"), QStringList{FormatarArea(soma)});
    // With kUmDpi one pixel is 6.4516 cm², so six pixels give 38.7096, printed with four decimals.
    QCOMPARE(FormatarArea(6.4516 * 6), QStringLiteral("38,7096"));
  }

  void indiceEMediaComErro_data() {
    QTest::addColumn<int>("metodo");
    QTest::addColumn<double>("amostrada");
    QTest::addColumn<QList<double>>("areas");
    QTest::addColumn<QString>("controle");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QString>("soma");
    // The index is the sum over the sampled area: 50 / 100 = 0.5 and 1000.25 / 0.5 = 2000.5; a
    // sampled area of 0 prints "ERRO!" while the sum still prints. For loin eye the mean is 10.5 /
    // 4 = 2.625, and with no animals it is "ERRO!".
    QTest::newRow("indice 50 / 100") << 2 << 100.0 << QList<double>{30, 20} << "lblIAF"
                                     << "0,5000"
                                     << "50,0000";
    QTest::newRow("indice com milhar") << 2 << 0.5 << QList<double>{1000.25, 0.0} << "lblIAF"
                                       << "2.000,5000"
                                       << "1.000,2500";
    QTest::newRow("area amostrada 0") << 2 << 0.0 << QList<double>{30} << "lblIAF"
                                      << "ERRO!"
                                      << "30,0000";
    QTest::newRow("0 / 0") << 2 << 0.0 << QList<double>{} << "lblIAF"
                           << "ERRO!"
                           << "0,0000";
    QTest::newRow("media de 4") << 3 << 0.0 << QList<double>{1, 2, 3, 4.5} << "lblAOL"
                                << "2,6250"
                                << "10,5000";
    QTest::newRow("soma de milhoes numa linha")
        << 3 << 0.0 << QList<double>{999999.9999, 999999.9999} << "lblAOL"
        << "999.999,9999"
        << "1.999.999,9998";
    QTest::newRow("sem animais") << 3 << 0.0 << QList<double>{} << "lblAOL"
                                 << "ERRO!"
                                 << "0,0000";
  }
  void indiceEMediaComErro() {
    QFETCH(int, metodo);
    QFETCH(double, amostrada);
    QFETCH(QList<double>, areas);
    QFETCH(QString, controle);
    QFETCH(QString, esperado);
    QFETCH(QString, soma);
    // Loin-eye rows need their measurement objects for the animal count: one image per area.
    std::vector<std::unique_ptr<TProcessaOlhoDeLombro>> olhos;
    TDadosAnalise dados{uint8_t(metodo), amostrada, {}, {}};
    if (metodo == 3) {
      for (qsizetype i = 0; i < areas.size(); ++i) {
        // A one-pixel picture has exactly one region, so the animal count equals areas.size(),
        // which the end of the test checks.
        olhos.push_back(Olho({"#"}));
        dados.OlhosDeLombo.push_back(olhos.back().get());
      }
    }
    TfrmImpressao f(dados);
    // The rows built from the objects are replaced by test rows, each named after its area so that
    // no two names repeat.
    f.CDSImp.linhas.clear();
    for (double a : areas)
      f.CDSImp.linhas.push_back(Linha(QStringLiteral("/img%1.bmp").arg(a), a));
    f.Preparar();
    QCOMPARE(De(*f.RLReport1, controle), QStringList{esperado});
    const char* somaControle = metodo == 3 ? "RLDBResult1" : "RLDBResult2";
    QCOMPARE(De(*f.RLReport1, somaControle), QStringList{soma});
    for (const auto& t : Textos(*f.RLReport1))
      if (t.controle == somaControle)
        QCOMPARE(t.caixa.height(), 14.0);  // one line, even past the band's right edge
    // Method 2 prints the sampled area; method 3 prints the animal count, formatted like an area.
    if (metodo == 2)
      QCOMPARE(De(*f.RLReport1, "lblArea_Amostrada"), QStringList{FormatarArea(amostrada)});
    else
      QCOMPARE(De(*f.RLReport1, "lblNum_Animais"), QStringList{FormatarArea(areas.size())});
  }

  void olhoDeLomboGruposNumerados() {
    auto a = Olho(kTresRegioes, "A.bmp");
    auto b = Olho({"...", ".#.", "..."}, "B.bmp");
    TfrmImpressao f({3, 0, {}, {a.get(), b.get()}});
    f.Preparar();
    const QString na = QString::fromStdString(a->GetArquivo());
    const QString nb = QString::fromStdString(b->GetArquivo());
    auto area = [](const TProcessaOlhoDeLombro& o, int n) {
      return "RLDBText1=" + FormatarArea(o.GetAreaRegiao(n));
    };
    // Each image prints its path once, then numbered regions that restart at 1 for B; the count is
    // 4 regions from 2 images, and the mean is the sum over 4.
    const QStringList esperado{"RLDBMemo1=" + na,
                               "RLLabel4=# Olho de Lombo 1",
                               area(*a, 1),
                               "RLLabel4=# Olho de Lombo 2",
                               area(*a, 2),
                               "RLLabel4=# Olho de Lombo 3",
                               area(*a, 3),
                               "RLDBMemo1=" + nb,
                               "RLLabel4=# Olho de Lombo 1",
                               area(*b, 1)};
    QCOMPARE(Sequencia(*f.RLReport1, {"RLDBMemo1", "RLLabel4", "RLDBText1"}), esperado);
    QCOMPARE(De(*f.RLReport1, "lblNum_Animais"), QStringList{"4,0000"});
    const double soma =
        a->GetAreaRegiao(1) + a->GetAreaRegiao(2) + a->GetAreaRegiao(3) + b->GetAreaRegiao(1);
    QCOMPARE(De(*f.RLReport1, "RLDBResult1"), QStringList{FormatarArea(soma)});
    QCOMPARE(De(*f.RLReport1, "lblAOL"), QStringList{FormatarArea(soma / 4)});
    // A second preparation numbers the lines from 1 again.
    f.Preparar();
    QCOMPARE(Sequencia(*f.RLReport1, {"RLDBMemo1", "RLLabel4", "RLDBText1"}), esperado);
  }

  void olhoDeLomboSemRegiaoContada() {
    auto vazio = Olho({"...", "..."});
    TfrmImpressao f({3, 0, {}, {vazio.get()}});
    // An image with no counted region yields no rows at construction.
    QVERIFY(f.CDSImp.linhas.empty());
    f.Preparar();
    // Even with no rows, one page is made; the count is 0 and the mean, a division by zero, prints
    // "ERRO!".
    QCOMPARE(f.RLReport1->Paginas(), 1);
    QVERIFY(De(*f.RLReport1, "RLDBMemo1").isEmpty());
    QCOMPARE(De(*f.RLReport1, "lblNum_Animais"), QStringList{"0,0000"});
    QCOMPARE(De(*f.RLReport1, "lblAOL"), QStringList{"ERRO!"});
  }

  void tabelaVaziaAindaFazORelatorio() {
    TfrmImpressao f({1, 0, {}, {}});
    f.Preparar();
    QCOMPARE(f.RLReport1->Paginas(), 1);
    // An empty leaf table still prints the total as 0,0000 and the page number.
    QCOMPARE(De(*f.RLReport1, "RLDBResult2"), QStringList{"0,0000"});
    QCOMPARE(De(*f.RLReport1, "RLSystemInfo1"), QStringList{"Página: 1"});
  }

  // Options not at their defaults are stated on one line below the header texts, on every page;
  // the defaults print nothing more.
  void linhaDasOpcoes_data() {
    QTest::addColumn<int>("fundo");
    QTest::addColumn<int>("margem");
    QTest::addColumn<double>("area");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("esperado");
    // All zeros print nothing. Each non-default option adds its own clause, joined with ", " after
    // "Opções de medição: ", and the minimum area uses four decimals.
    QTest::newRow("padrão") << 0 << 0 << 0.0 << 0 << QString();
    QTest::newRow("margem") << 0 << 20 << 0.0 << 0 << "Opções de medição: margem 20 px";
    QTest::newRow("todas") << int(RegraFundo::Automatico) << 5 << 0.01 << 300
                           << "Opções de medição: fundo automático, margem 5 px, área mínima "
                              "0,0100 cm², resolução 300 dpi";
  }
  void linhaDasOpcoes() {
    QFETCH(int, fundo);
    QFETCH(int, margem);
    QFETCH(double, area);
    QFETCH(int, dpi);
    QFETCH(QString, esperado);
    OpcoesMedicao opcoes;
    opcoes.Fundo = RegraFundo(fundo);
    opcoes.Margem = margem;
    opcoes.AreaMinima = area;
    opcoes.Dpi = dpi;
    TfrmImpressao f({3, 0, {}, {}}, opcoes);
    // 40 images × 4 rows = 160 rows force at least two pages, so the line can be checked on each
    // page.
    for (int img = 0; img < 40; ++img)
      for (int r = 0; r < 4; ++r)
        f.CDSImp.linhas.push_back(Linha(QStringLiteral("/imagens/%1.bmp").arg(img), r + 1));
    f.Preparar();
    QVERIFY(f.RLReport1->Paginas() >= 2);
    const QStringList linhas = De(*f.RLReport1, "lblOpcoes");
    if (esperado.isEmpty()) {
      QVERIFY(linhas.isEmpty());
      return;
    }
    QCOMPARE(linhas, QStringList(f.RLReport1->Paginas(), esperado));
    for (int p = 0; p < f.RLReport1->Paginas(); ++p) {
      qreal fimDoCabecalho = 0;
      qreal topoDasOpcoes = 0;
      // The top of the rows starts far below the page, so min keeps the first group path found; a
      // page without one leaves it at 1e9.
      qreal topoDasLinhas = 1e9;
      for (const auto& item : f.RLReport1->Itens(p)) {
        if (item.controle == "memTra")
          fimDoCabecalho = item.caixa.bottom();
        else if (item.controle == "lblOpcoes")
          topoDasOpcoes = item.caixa.top();
        else if (item.controle == "RLDBMemo1")
          topoDasLinhas = std::min(topoDasLinhas, item.caixa.top());
      }
      // The options line lies between the bottom of the treatment memo and the first group on that
      // page.
      QVERIFY(topoDasOpcoes >= fimDoCabecalho);
      QVERIFY(topoDasOpcoes < topoDasLinhas);
    }
  }

  void textosDoCabecalho() {
    TfrmImpressao f({1, 0, {}, {}});
    // Leading and trailing spaces are kept as written, the unset responsible prints an empty text,
    // and memo lines are joined with "\n".
    f.lblPro->texto = QStringLiteral("  Projeto com espaços ");
    f.memTra->linhas = QStringList{"Linha 1", "Linha 2"};
    f.Preparar();
    QCOMPARE(De(*f.RLReport1, "lblPro"), QStringList{"  Projeto com espaços "});
    QCOMPARE(De(*f.RLReport1, "lblRes"), QStringList{QString()});
    QCOMPARE(De(*f.RLReport1, "RLLabel2"), QStringList{"Responsável:"});
    QCOMPARE(De(*f.RLReport1, "memTra"), QStringList{"Linha 1\nLinha 2"});
    // Two treatment lines grow the header band: the line under it moves down by one line.
    TfrmImpressao uma({1, 0, {}, {}});
    uma.Preparar();
    // Finds, on page 0, the first horizontal line above y 300: the rule under the header texts
    // band.
    auto base = [](const bandas::Relatorio& r) {
      for (const auto& item : r.Itens(0))
        if (item.tipo == bandas::Item::Tipo::Linha && item.linha.dy() == 0 && item.linha.y1() < 300)
          return item.linha.y1();
      return -1.0;
    };
    // 38 top margin + 82 + 70 = 190 with one treatment line; a second line must push the rule down
    // by more than 10.
    QCOMPARE(base(*uma.RLReport1), 38.0 + 82 + 70);
    QVERIFY(base(*f.RLReport1) > base(*uma.RLReport1) + 10);
  }

  void caminhoLongoQuebraECresceABanda() {
    TfrmImpressao f({1, 0, {}, {}});
    // The path is 1 + 40 + 1 + 120 + 4 = 166 characters, too long for the 435-wide memo. It must
    // wrap past two 14-high lines, and the band must grow so that the next row's label starts
    // below it.
    const QString longo = "/" + QString(40, 'd') + "/" + QString(120, 'e') + ".bmp";
    f.CDSImp.linhas = {Linha(longo, 1), Linha("/b.bmp", 2)};
    f.Preparar();
    const auto t = Textos(*f.RLReport1);
    QRectF memo, seguinte;
    for (const auto& x : t) {
      if (x.controle == "RLDBMemo2" && x.texto == longo)
        memo = x.caixa;
      // The next row is taken to be the first RLLabel11 whose top lies below the memo's top.
      if (x.controle == "RLLabel11" && memo.isValid() && !seguinte.isValid() &&
          x.caixa.top() > memo.top())
        seguinte = x.caixa;
    }
    QVERIFY(memo.height() > 2 * 14);
    QCOMPARE(memo.width(), 435.0);
    QVERIFY2(seguinte.top() >= memo.bottom(), "the next row overlaps the wrapped path");
  }

  void paginacaoComCabecalhosEmTodasAsPaginas() {
    // 160 loin-eye rows give at least three pages, so middle pages are checked too.
    TfrmImpressao f({3, 0, {}, {}});
    f.lblPro->texto = QStringLiteral("Projeto longo");
    for (int img = 0; img < 40; ++img)
      for (int r = 0; r < 4; ++r)
        f.CDSImp.linhas.push_back(Linha(QStringLiteral("/imagens/%1.bmp").arg(img), r + 1));
    f.Preparar();
    const int paginas = f.RLReport1->Paginas();
    QVERIFY(paginas >= 3);
    QStringList numeros;
    for (int p = 0; p < paginas; ++p) {
      numeros << QStringLiteral("Página: %1").arg(p + 1);
      QStringList nomes;
      qreal fundo = 0;
      for (const auto& item : f.RLReport1->Itens(p)) {
        nomes << item.controle;
        fundo = std::max(fundo, item.caixa.bottom());
        // No item starts inside the 38 top margin, and none ends below the 1123-high page less its
        // 38 bottom margin.
        QVERIFY(item.caixa.top() >= 38);
      }
      for (const char* c : {"imgImpressao", "RLLabel5", "lblTitulo", "lblPro", "memTra"})
        QVERIFY2(nomes.contains(QLatin1String(c)), c);
      QVERIFY2(fundo <= 1123 - 38, qPrintable(QString::number(fundo)));
    }
    QCOMPARE(De(*f.RLReport1, "RLSystemInfo1"), numeros);
    // Every row printed once, the summary once, on the last page.
    QCOMPARE(De(*f.RLReport1, "RLDBText1").size(), 160);
    QCOMPARE(De(*f.RLReport1, "lblNum_Animais").size(), 1);
    const auto t = Textos(*f.RLReport1);
    QCOMPARE(t.back().pagina, paginas - 1);
    // A group that goes on to a new page repeats its column header there; a page never starts
    // with a group's header alone at its bottom.
    for (int p = 1; p < paginas; ++p) {
      QString primeiro;
      for (const auto& x : t)
        if (x.pagina == p && (x.controle == "RLDBMemo1" || x.controle == "RLLabel4")) {
          primeiro = x.controle;
          break;
        }
      // On every page after the first, the first group text is a path: a group split across pages
      // repeats its header.
      QCOMPARE(primeiro, QStringLiteral("RLDBMemo1"));
    }
    for (int p = 0; p < paginas; ++p) {
      QString ultimo;
      for (const auto& x : t)
        if (x.pagina == p && (x.controle == "RLDBMemo1" || x.controle == "RLLabel4"))
          ultimo = x.controle;
      // Only the last page may end with a path; on any other page a group header is never the last
      // group text.
      QVERIFY(ultimo != "RLDBMemo1" || p == paginas - 1);
    }
  }

  void desenhaLinhasLogoETextos() {
    // Method 2 with a sampled area of 100 and rows of 30 and 20 fills in the index texts before
    // page 0 is drawn.
    TfrmImpressao f({2, 100, {}, {}});
    f.CDSImp.linhas = {Linha("/a.bmp", 30), Linha("/b.bmp", 20)};
    f.Preparar();
    QImage pagina(bandas::kLarguraPagina, bandas::kAlturaPagina, QImage::Format_RGB32);
    pagina.fill(Qt::white);
    {
      QPainter p(&pagina);
      f.RLReport1->Desenhar(p, 0);
    }
    auto escuro = [&](int x, int y) { return qGray(pagina.pixel(x, y)) < 128; };
    // The header texts band ends at 38 + 82 + 70 with a line across the band's width.
    const int y = 38 + 82 + 70;
    int escuros = 0;
    for (int x = 38; x < 38 + 718; ++x)
      escuros += escuro(x, y) || escuro(x, y - 1);
    QVERIFY(escuros > 700);
    QVERIFY(!escuro(20, y) && !escuro(780, y));
    // The logo fills its 76 × 76 box; the title is drawn around its centre at x 359.
    int verdes = 0;
    // The 76 × 76 box starting at (63, 41) holds 5776 pixels; more than 500 must have green above
    // red by 40.
    for (int yy = 41; yy < 117; ++yy)
      for (int xx = 63; xx < 139; ++xx)
        verdes += qGreen(pagina.pixel(xx, yy)) > qRed(pagina.pixel(xx, yy)) + 40;
    QVERIFY(verdes > 500);
    // Takes the leftmost and rightmost dark pixels in the title's 22 rows; their midpoint must be
    // within 3 of 38 + 359 = 397.
    int esquerda = 794, direita = 0;
    for (int yy = 41; yy < 41 + 22; ++yy)
      for (int xx = 150; xx < 600; ++xx)
        if (escuro(xx, yy)) {
          esquerda = std::min(esquerda, xx);
          direita = std::max(direita, xx);
        }
    QVERIFY(std::abs((esquerda + direita) / 2 - (38 + 359)) <= 3);
  }
};

QTEST_MAIN(ImpressaoTest)
#include "impressao_test.moc"
