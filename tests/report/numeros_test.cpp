// One analysis, every figure the user reads: the summary, the report's printed texts and the CSV
// show each number alike, rounded by the one formatter. The report once rounded on its own and
// printed a leaf area index of 0,0006 where the summary read 0,0007.

#include <QLocale>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

#include "AreaFoliar.h"
#include "Impressao.h"
#include "OlhoDeLombo.h"
#include "bmp_teste.h"
#include "lote.h"
#include "numeros.h"

using namespace velmo;

namespace {

// Brazilian Portuguese numbers with four decimals; `agrupados` allows the thousands dots.
QSet<QString> Numeros(const QString& texto, bool agrupados) {
  static const QRegularExpression comGrupos(QStringLiteral("-?\\d{1,3}(?:\\.\\d{3})*,\\d{4}"));
  static const QRegularExpression semGrupos(QStringLiteral("-?\\d+,\\d{4}"));
  QSet<QString> numeros;
  for (const auto& m : (agrupados ? comGrupos : semGrupos).globalMatch(texto))
    numeros.insert(m.captured().remove(agrupados ? QString() : QStringLiteral(".")));
  return numeros;
}

}  // namespace

class NumerosTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

  void mesmosNumerosNoResumoNoRelatorioENoCsv_data() {
    QTest::addColumn<int>("metodo");
    QTest::addColumn<double>("amostrada");
    QTest::addColumn<QList<QStringList>>("imagens");
    QTest::addColumn<int>("pixelsPorMetro");
    QTest::addColumn<QString>("controle");
    QTest::addColumn<QString>("esperado");
    // At 300 dpi the leaf covers 0,0013 cm² (as the summary prints it); over 2 cm² the index is
    // 0,00065, a half that rounds away from zero, while the nearest double lies just below it.
    QTest::newRow("indice de area foliar no meio de dois valores")
        << 2 << 2.0 << QList<QStringList>{{"..xx..x...", ".xxxxxxx..", "..x.....x."}} << 11811
        << "lblIAF"
        << "0,0007";
    // 1 inch per pixel: regions of 1, 9 and 12 pixels are 6,4516 cm² each pixel; the mean over
    // the three animals is 22 × 6,4516 / 3 = 47,31173…
    QTest::newRow("olho de lombo")
        << 3 << 0.0
        << QList<QStringList>{{"...............", ".#...###..####.", ".....#.#..#..#.",
                               ".....###..####.", "..............."}}
        << 39 << "lblAOL"
        << "47,3117";
  }
  void mesmosNumerosNoResumoNoRelatorioENoCsv() {
    QFETCH(int, metodo);
    QFETCH(double, amostrada);
    QFETCH(QList<QStringList>, imagens);
    QFETCH(int, pixelsPorMetro);
    QFETCH(QString, controle);
    QFETCH(QString, esperado);

    teste::PastaTemporaria pasta;
    std::vector<std::string> caminhos;
    for (const QStringList& arte : imagens) {
      std::vector<std::string> linhas;
      for (const QString& l : arte)
        linhas.push_back(l.toStdString());
      caminhos.push_back((pasta / ("img" + std::to_string(caminhos.size()) + ".bmp")).string());
      teste::Gravar(caminhos.back(), teste::Bmp24(teste::DeArte(linhas), pixelsPorMetro));
    }

    // The summary and the CSV as the batch core writes them.
    const auto lote = MedirLote(caminhos, uint8_t(metodo), 1);
    const QString resumo =
        QString::fromStdString(ResumoDoLote(lote, uint8_t(metodo), amostrada, FormatoDoUsuario()));
    const QString csv = QString::fromStdString(CsvDoLote(lote, uint8_t(metodo), ","));

    // The report of the same images, measured as the window measures them.
    std::vector<std::unique_ptr<TAreaFoliar>> folhas;
    std::vector<std::unique_ptr<TProcessaOlhoDeLombro>> olhos;
    TDadosAnalise dados{uint8_t(metodo), amostrada, {}, {}};
    for (const std::string& c : caminhos) {
      if (metodo == 3) {
        olhos.push_back(std::make_unique<TProcessaOlhoDeLombro>(c, nullptr));
        olhos.back()->Processar();
        dados.OlhosDeLombo.push_back(olhos.back().get());
      } else {
        folhas.push_back(std::make_unique<TAreaFoliar>(c, nullptr));
        dados.AreasFoliares.push_back(folhas.back().get());
      }
    }
    TfrmImpressao impressao(dados);
    impressao.Preparar();
    QString relatorio;
    QString figura;
    for (int p = 0; p < impressao.RLReport1->Paginas(); ++p)
      for (const auto& item : impressao.RLReport1->Itens(p)) {
        relatorio += item.texto + QLatin1Char('\n');
        if (item.controle == controle)
          figura = item.texto;
      }

    QCOMPARE(figura, esperado);
    QVERIFY2(resumo.contains(": " + esperado + "\n") || resumo.endsWith(": " + esperado),
             qPrintable(resumo));
    // The summary gives an image's total, the report and the CSV its regions: each number of one
    // must be found, written alike, in another.
    const QSet<QString> doResumo = Numeros(resumo, true);
    const QSet<QString> doRelatorio = Numeros(relatorio, true);
    const QSet<QString> doCsv = Numeros(csv, false);
    QVERIFY(doRelatorio.size() >= 3 && !doCsv.isEmpty());
    for (const QString& n : doRelatorio)
      QVERIFY2(doResumo.contains(n) || doCsv.contains(QString(n).remove(QLatin1Char('.'))),
               qPrintable(n + " no relatório, não no resumo nem no CSV:\n" + resumo + csv));
    QSet<QString> outros;
    for (const QString& n : doResumo + doRelatorio)
      outros.insert(QString(n).remove(QLatin1Char('.')));
    for (const QString& n : doCsv)
      QVERIFY2(outros.contains(n),
               qPrintable(n + " no CSV, não no resumo nem no relatório:\n" + resumo + relatorio));
  }
};

QTEST_MAIN(NumerosTest)
#include "numeros_test.moc"
