// The measurement options: their settings file (round trip, damaged files, atomic replacement
// that never writes through a link) and the options dialog (controls, keyboard, saving).

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include "constantes.h"
#include "dialogos.h"
#include "frmOpcoes.h"
#include "opcoes_medicao.h"

using namespace velmo;

// Registers the options struct so QTest::addColumn and QFETCH can carry it in data rows.
Q_DECLARE_METATYPE(velmo::OpcoesDaJanela)

namespace {

// Fills every measurement field and the folder formats at once; the limiar is stored whatever the
// rule is.
OpcoesDaJanela Fazer(RegraFundo fundo, int limiar, int32_t margem, double area, int32_t dpi,
                     FormatosDaPasta formatos) {
  OpcoesDaJanela o;
  o.Medicao.Fundo = fundo;
  o.Medicao.Limiar = limiar;
  o.Medicao.Margem = margem;
  o.Medicao.AreaMinima = area;
  o.Medicao.Dpi = dpi;
  o.Formatos = formatos;
  return o;
}

// Rows of options that differ from the defaults in every field, alone and together.
void LinhasDeOpcoes() {
  // Shared by the file round trip and the dialog test, so both check the same values.
  QTest::addColumn<OpcoesDaJanela>("opcoes");
  QTest::newRow("padrão") << OpcoesDaJanela{};
  QTest::newRow("automático com margem")
      << Fazer(RegraFundo::Automatico, 254, 20, 0, 0, FormatosDaPasta::SoBmp);
  QTest::newRow("limiar 0 e área mínima")
      << Fazer(RegraFundo::Limiar, 0, 0, 0.0125, 0, FormatosDaPasta::SoBmp);
  // Uses the largest margin and minimum area constants, while the row above uses limiar 0, so both
  // ends of the ranges pass through the file and the dialog.
  QTest::newRow("tudo") << Fazer(RegraFundo::Limiar, 200, kMaiorMargem, kMaiorAreaMinima, 300,
                                 FormatosDaPasta::Todos);
  // Only the formats are meant to differ here; 254 is the limiar that reading keeps when the file
  // names none, as arquivoLegivel checks.
  QTest::newRow("só formatos") << Fazer(RegraFundo::Exato, 254, 0, 0, 0, FormatosDaPasta::Todos);
}

// A file that cannot be opened reads as a marker text, so a comparison fails with a visible value
// instead of matching an empty file.
QByteArray LerArquivo(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<não abriu>");
}

// QVERIFY returns from this helper only, so a failed open stops the write but not the calling
// test, whose later checks then fail.
void GravarArquivo(const QString& caminho, const QByteArray& conteudo) {
  QFile f(caminho);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(conteudo);
}

}  // namespace

class OpcoesTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test gets a new temporary folder, and cleanup deletes it with everything written inside.
  void init() {
    pasta_ = std::make_unique<QTemporaryDir>();
    QVERIFY(pasta_->isValid());
  }
  void cleanup() { pasta_.reset(); }

  void arquivoIdaEVolta_data() { LinhasDeOpcoes(); }
  void arquivoIdaEVolta() {
    QFETCH(OpcoesDaJanela, opcoes);
    const QString pasta = pasta_->path() + "/config/velmo";  // created on the way
    // GravarOpcoes returns an empty string on success and the error text otherwise.
    QCOMPARE(GravarOpcoes(opcoes, pasta), QString());
    const LeituraOpcoes lida = CarregarOpcoes(pasta);
    QCOMPARE(lida.Aviso, QString());
    QVERIFY(lida.Opcoes == opcoes);
    // Only the file itself is left in the folder, no temporary copy.
    QCOMPARE(QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{kArquivoOpcoes});
  }

  // The names and values are those of velmo-medir's options; only what is not a default.
  void arquivoLegivel() {
    const OpcoesDaJanela opcoes =
        Fazer(RegraFundo::Limiar, 200, 20, 0.01, 300, FormatosDaPasta::Todos);
    // Only fields that differ from the defaults are written, one name=value per line in the order
    // fundo, margem, area-minima, dpi, formatos; a Limiar rule is written as its number, and
    // default options give an empty file.
    QCOMPARE(MontarArquivoOpcoes(opcoes),
             QByteArray("fundo=200\nmargem=20\narea-minima=0.01\ndpi=300\nformatos=todos\n"));
    QCOMPARE(MontarArquivoOpcoes({}), QByteArray());
    // Edited by hand: comments, blanks, CR LF, spaces around "=", a comma decimal.
    QVERIFY(
        LerArquivoOpcoes("# minhas opções\r\n\r\n  fundo = automatico \r\narea-minima=0,5\r\n") ==
        Fazer(RegraFundo::Automatico, 254, 0, 0.5, 0, FormatosDaPasta::SoBmp));
  }

  // A folder without the file is not an error: the defaults come back with no warning text.
  void semArquivoPadraoSemAviso() {
    const LeituraOpcoes lida = CarregarOpcoes(pasta_->path() + "/nao-existe");
    QVERIFY(lida.Opcoes == OpcoesDaJanela{});
    QCOMPARE(lida.Aviso, QString());
  }

  // Each row is damaged content and a part of the reason the warning must quote.
  void arquivoDanificadoDaPadraoEAviso_data() {
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("motivo");
    // The valid margem line before the bad one is not kept: any fault discards the whole file, as
    // the defaults compared in the test show.
    QTest::newRow("limiar fora da faixa")
        << QByteArray("margem=5\nfundo=300\n") << QStringLiteral("fundo inválido: \"300\"");
    QTest::newRow("linha sem igual")
        << QByteArray("margem\n") << QStringLiteral("linha inválida: \"margem\"");
    QTest::newRow("nome desconhecido")
        << QByteArray("cor=azul\n") << QStringLiteral("opção de medição desconhecida: \"cor\"");
    QTest::newRow("formatos") << QByteArray("formatos=gif\n")
                              << QStringLiteral("formatos inválidos: \"gif\"");
    // The length is given because the bytes include NULs, which would end a plain string literal.
    QTest::newRow("binário") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)
                             << QStringLiteral("linha inválida");
    // Made only of comment characters, so the size alone is what rejects it.
    QTest::newRow("grande demais")
        << QByteArray(kMaiorArquivoOpcoes + 1, '#')
        << QStringLiteral("o arquivo tem mais de %1 bytes").arg(kMaiorArquivoOpcoes);
  }
  // The warning has three parts: a lead-in naming the file's path, the reason, and a closing line
  // saying the defaults apply; QVERIFY2 prints the whole text when a part is wrong.
  void arquivoDanificadoDaPadraoEAviso() {
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, motivo);
    const QString caminho = pasta_->filePath(kArquivoOpcoes);
    GravarArquivo(caminho, conteudo);
    const LeituraOpcoes lida = CarregarOpcoes(pasta_->path());
    QVERIFY(lida.Opcoes == OpcoesDaJanela{});
    QVERIFY2(lida.Aviso.startsWith(QStringLiteral("As opções de medição gravadas em \"%1\" não "
                                                  "puderam ser lidas: ")
                                       .arg(caminho)),
             qPrintable(lida.Aviso));
    QVERIFY2(lida.Aviso.contains(motivo), qPrintable(lida.Aviso));
    QVERIFY(lida.Aviso.endsWith(QStringLiteral("\n\nValem as opções padrão.")));
  }

  void pastaNoLugarDoArquivo() {
    // A folder under the file's name must be reported, not read as an empty file.
    QVERIFY(QDir(pasta_->path()).mkdir(kArquivoOpcoes));
    const LeituraOpcoes lida = CarregarOpcoes(pasta_->path());
    QVERIFY(lida.Opcoes == OpcoesDaJanela{});
    QVERIFY2(lida.Aviso.contains(QStringLiteral("não é um arquivo")), qPrintable(lida.Aviso));
  }

  // A link at the file's name is replaced by the new file; what it pointed to is untouched.
  void gravarSubstituiLinkSemSeguir() {
    const QString alvo = pasta_->filePath("alvo.txt");
    GravarArquivo(alvo, "original\n");
    const QString caminho = pasta_->filePath(kArquivoOpcoes);
    // QFile::link puts a link to alvo.txt at the options file's name.
    QVERIFY(QFile::link(alvo, caminho));
    const OpcoesDaJanela opcoes =
        Fazer(RegraFundo::Automatico, 254, 0, 0, 0, FormatosDaPasta::SoBmp);
    // Saving must replace the link itself: the target keeps its text and the name ends up a plain
    // file with the new content.
    QCOMPARE(GravarOpcoes(opcoes, pasta_->path()), QString());
    QCOMPARE(LerArquivo(alvo), QByteArray("original\n"));
    QVERIFY(!QFileInfo(caminho).isSymLink());
    QCOMPARE(LerArquivo(caminho), QByteArray("fundo=automatico\n"));
  }

  void gravarOndeNaoSePodeDizOnde() {
    const QString arquivo = pasta_->filePath("arquivo");
    GravarArquivo(arquivo, "x");
    const QString pasta = arquivo + "/velmo";  // below a regular file: no folder can be made
    // The error names the full file path, the folder and the file name joined by a slash.
    QCOMPARE(GravarOpcoes({}, pasta),
             QStringLiteral("Não foi possível gravar as opções de medição em \"%1/%2\".")
                 .arg(pasta, kArquivoOpcoes));
  }

  void dialogoMostraEDevolveAsOpcoes_data() { LinhasDeOpcoes(); }
  // The dialog must give back exactly the options it was built with, and its controls must reflect
  // them.
  void dialogoMostraEDevolveAsOpcoes() {
    QFETCH(OpcoesDaJanela, opcoes);
    DialogoOpcoes dialogo(opcoes);
    QVERIFY(dialogo.Opcoes() == opcoes);
    const char* const palavra[] = {"Exato", "Limiar", "Automático"};  // in RegraFundo's order
    // The combo's text is matched by its start, since the shown texts are longer, such as "Limiar
    // de cinza".
    QVERIFY2(dialogo.cmbFundo->currentText().startsWith(
                 QString::fromUtf8(palavra[int(opcoes.Medicao.Fundo)])),
             qPrintable(dialogo.cmbFundo->currentText()));
    QCOMPARE(dialogo.spnLimiar->isEnabled(), opcoes.Medicao.Fundo == RegraFundo::Limiar);
    // The DPI box is enabled only when a DPI is set, and with none it shows 300 as the value to
    // offer.
    QCOMPARE(dialogo.spnDpi->isEnabled(), opcoes.Medicao.Dpi > 0);
    QCOMPARE(dialogo.spnDpi->value(), opcoes.Medicao.Dpi > 0 ? opcoes.Medicao.Dpi : 300);
  }

  // Everything by keyboard: the arrow keys choose the rule, accelerators reach the boxes, Enter
  // confirms.
  void dialogoPeloTeclado() {
    // Starting from the defaults, the steps end at Limiar 180, margin 15, DPI 300 and all formats,
    // which the last check compares.
    DialogoOpcoes dialogo({});
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    QCOMPARE(QApplication::focusWidget(), dialogo.cmbFundo);
    // "Automático", then "Limiar de cinza".
    QTest::keyClick(dialogo.cmbFundo, Qt::Key_Down);
    QTest::keyClick(dialogo.cmbFundo, Qt::Key_Down);
    QVERIFY(dialogo.spnLimiar->isEnabled());
    // Alt+L moves focus to the limiar box, which is enabled only once Limiar is chosen.
    QTest::keyClick(&dialogo, Qt::Key_L, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), dialogo.spnLimiar);
    // Ctrl+A selects the box's text so the typed digits replace the old value instead of adding to
    // it.
    QTest::keyClick(dialogo.spnLimiar, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialogo.spnLimiar, "180");
    // Alt+R and Alt+P toggle the two check boxes; checking the DPI box takes the 300 it already
    // shows.
    QTest::keyClick(&dialogo, Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY(dialogo.chkDpi->isChecked());  // an accelerator clicks after a short animation
    QTest::keyClick(&dialogo, Qt::Key_P, Qt::AltModifier);
    QTRY_VERIFY(dialogo.chkFormatos->isChecked());
    // Alt+M moves focus to the margin box; the following keys go to whatever has focus, so a wrong
    // accelerator shows up as a wrong result.
    QTest::keyClick(&dialogo, Qt::Key_M, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "15");
    // Return in a box triggers the dialog's default button, so the dialog is accepted without
    // leaving the keyboard.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialogo.result(), int(QDialog::Accepted));
    QVERIFY(dialogo.Opcoes() == Fazer(RegraFundo::Limiar, 180, 15, 0, 300, FormatosDaPasta::Todos));
  }

  void editarGravaSoComOk() {
    // With DialogosDeTeste, ProximoDialogo sets the function that acts on the next dialog and
    // returns its result, and Mensagens records each message box shown.
    DialogosDeTeste dialogos;
    const OpcoesDaJanela nova = Fazer(RegraFundo::Automatico, 254, 3, 0, 0, FormatosDaPasta::SoBmp);
    OpcoesDaJanela opcoes;
    dialogos.ProximoDialogo([](QDialog& d) {
      static_cast<DialogoOpcoes&>(d).cmbFundo->setCurrentIndex(1);
      return int(QDialog::Rejected);
    });
    // Cancel returns false and changes nothing: the options stay at the defaults and no file is
    // written, though the combo was changed.
    QVERIFY(!EditarOpcoes(nullptr, opcoes, pasta_->path()));
    QVERIFY(opcoes == OpcoesDaJanela{});
    QVERIFY(!QFileInfo::exists(pasta_->filePath(kArquivoOpcoes)));

    dialogos.ProximoDialogo([](QDialog& d) {
      auto& dialogo = static_cast<DialogoOpcoes&>(d);
      // Index 1 is Automático, the first item below Exato, so together with margin 3 this gives
      // nova.
      dialogo.cmbFundo->setCurrentIndex(1);
      dialogo.spnMargem->setValue(3);
      return int(QDialog::Accepted);
    });
    // Accepting both applies the options and saves them where CarregarOpcoes finds them, with no
    // message.
    QVERIFY(EditarOpcoes(nullptr, opcoes, pasta_->path()));
    QVERIFY(opcoes == nova);
    QVERIFY(CarregarOpcoes(pasta_->path()).Opcoes == nova);
    QVERIFY(dialogos.Mensagens.isEmpty());

    // A folder that cannot be written: the options apply all the same, and the user is told.
    const QString arquivo = pasta_->filePath("arquivo");
    GravarArquivo(arquivo, "x");
    dialogos.ProximoDialogo([](QDialog& d) {
      static_cast<DialogoOpcoes&>(d).chkDpi->setChecked(true);
      return int(QDialog::Accepted);
    });
    // Saving fails below a regular file, yet EditarOpcoes still returns true and the chosen DPI is
    // in use; the failure shows as one critical message box.
    QVERIFY(EditarOpcoes(nullptr, opcoes, arquivo + "/velmo"));
    QCOMPARE(opcoes.Medicao.Dpi, 300);
    QCOMPARE(dialogos.Mensagens.size(), 1);
    QCOMPARE(dialogos.Mensagens[0].Icone, QMessageBox::Critical);
    QVERIFY(dialogos.Mensagens[0].Texto.startsWith(
        QStringLiteral("Não foi possível gravar as opções de medição")));
  }

 private:
  // A fresh, empty folder for each test.
  std::unique_ptr<QTemporaryDir> pasta_;
};

// QTEST_MAIN makes the application the dialogs need and runs every private slot in order.
QTEST_MAIN(OpcoesTest)
#include "opcoes_test.moc"
