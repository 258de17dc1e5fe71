// The report header page: its controls and tab order, loading and saving the settings file, the
// report it builds from the typed texts, and its failures. The preview is answered by the test.

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QtTest>

#include "Centralizador.h"
#include "Geral.h"
#include "Impressao.h"
#include "Relatorio.h"
#include "Resultado.h"
#include "bmp_teste.h"
#include "dialogos.h"
#include "frmSuperior.h"

using namespace velmo;

namespace {

// Returns the whole file, or the marker "<ausente>" when it cannot be opened, so a comparison
// against expected bytes fails visibly instead of matching an empty array.
QByteArray Ler(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// What the preview showed: the header texts as the report document holds and prints them.
struct RelatorioVisto {
  // Set only inside the preview answer, and true only if frmImpressao existed while the preview
  // was up.
  bool aberto = false;
  QString projeto;
  QString responsavel;
  // One entry per line of the treatment box in the report document, kept exactly as the document
  // holds it.
  QStringList tratamento;
  QStringList impressos;  // "control=text" of the header band, as prepared
};

}  // namespace

// init builds a fresh folder and window for every test and cleanup tears them down, so no test
// sees another's settings file or pages.
class RelatorioTest : public QObject {
  Q_OBJECT

  std::unique_ptr<teste::PastaTemporaria> pasta_;
  // Answers the next dialog, records the messages shown, and supplies the executable and user
  // folders the page writes to.
  std::unique_ptr<DialogosDeTeste> dialogos_;
  QString exe_;
  QString usuario_;
  // The settings file lives in the executable folder, so tests write it before opening the page
  // and read it after saving.
  QString Arquivo() const { return exe_ + "/velmo_relatorio.ini"; }

  // After the page has been closed, a new call returns a fresh page, which is how the tests check
  // what is loaded back from the file.
  TfrmRelatorio* Abrir() {
    AbrirPagina(frmRelatorio);
    return frmRelatorio.data();
  }

  // Answers the next preview: records what the report document holds, then closes the preview.
  void ResponderPrevia(RelatorioVisto& visto) {
    // The callback writes into visto by reference, so it must run before visto goes out of scope;
    // Salvar registers it and clicks in the same call.
    dialogos_->ProximoDialogo([&visto](QDialog&) -> int {
      visto.aberto = frmImpressao != nullptr;
      if (!frmImpressao)
        return QDialog::Rejected;
      visto.projeto = frmImpressao->lblPro->texto;
      visto.responsavel = frmImpressao->lblRes->texto;
      visto.tratamento = frmImpressao->memTra->linhas;
      const auto& r = *frmImpressao->RLReport1;
      // Only the six header controls are kept, in the band's own order, so other items in band 0
      // do not affect the comparison.
      for (const auto& item : r.Itens(0))
        if (QStringList{"lblPro", "lblRes", "memTra", "RLLabel1", "RLLabel2", "RLLabel3"}.contains(
                item.controle))
          visto.impressos << item.controle + "=" + item.texto;
      // Accepting closes the preview, after which the report document is expected to be gone.
      return QDialog::Accepted;
    });
  }

  // The "&Salvar" button both writes the settings file and shows the preview, so one click covers
  // both.
  RelatorioVisto Salvar(TfrmRelatorio* pagina) {
    RelatorioVisto visto;
    ResponderPrevia(visto);
    pagina->btnImprimir->click();
    return visto;
  }

 private slots:
  void initTestCase() { IniciarAplicacao(); }

  // Only the bin folder is created; config is left for the page to create when it saves, which
  // pastaSemEscritaAvisaEMostraORelatorio relies on.
  void init() {
    pasta_ = std::make_unique<teste::PastaTemporaria>();
    exe_ = QString::fromStdString((*pasta_ / "bin").string());
    usuario_ = QString::fromStdString((*pasta_ / "config").string());
    QDir().mkpath(exe_);
    dialogos_ = std::make_unique<DialogosDeTeste>();
    dialogos_->PastaDoExecutavel = exe_;
    dialogos_->PastaDoUsuario = usuario_;
    frmCentralizador = new TfrmCentralizador;
    frmCentralizador->FMetodo = mtAreaFoliar;
    frmCentralizador->show();
    QVERIFY(QTest::qWaitForWindowActive(frmCentralizador));
    // frmGeral is closed once the window is active, so the tests start without it.
    frmGeral->close();
  }

  // Deleting the window first lets its teardown run while dialogos_ and the temporary folder still
  // exist.
  void cleanup() {
    delete frmCentralizador.data();
    dialogos_.reset();
    pasta_.reset();
  }

  // Design places inside Panel1 (1-pixel edge); the page is 47 wider and 5 higher than the
  // design, which the anchors add to the text boxes.
  void controlesEPosicoes_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QRect>("geometria");
    // x = 544 − 497 = 47 and y = 365 − 360 = 5; for example, the treatment box expected at 421 +
    // 47 = 468 wide and 62 + 5 = 67 high.
    const int x = 544 - 497, y = 365 - 360;
    QTest::newRow("Label2") << "Label2"
                            << "Projeto:" << QRect(25, 23, 39, 13);
    QTest::newRow("edtProjeto") << "edtProjeto"
                                << "" << QRect(25, 38, 421 + x, 21);
    QTest::newRow("Label1") << "Label1"
                            << "Responsável:" << QRect(25, 74, 65, 13);
    QTest::newRow("edtResponsavel") << "edtResponsavel"
                                    << "" << QRect(25, 89, 421 + x, 21);
    QTest::newRow("Label3") << "Label3"
                            << "Tratamento:" << QRect(25, 125, 60, 13);
    QTest::newRow("memTratamento") << "memTratamento"
                                   << "" << QRect(25, 140, 421 + x, 62 + y);
    QTest::newRow("btnAjuda") << "btnAjuda"
                              << "A&juda" << QRect(14, 12, 75, 25);
    // The right-hand buttons move with the page's extra width: 327 + 47 = 374 for "&Salvar".
    QTest::newRow("btnImprimir") << "btnImprimir"
                                 << "&Salvar" << QRect(327 + x, 12, 75, 25);
    QTest::newRow("btnFechar") << "btnFechar"
                               << "&Fechar" << QRect(410 + x, 12, 75, 25);
  }
  void controlesEPosicoes() {
    QFETCH(QString, nome);
    QFETCH(QString, texto);
    QFETCH(QRect, geometria);
    TfrmRelatorio* p = Abrir();
    // Buttons sit in Panel2 and the text fields in Panel1, so both are searched.
    QWidget* c = p->Panel1->findChild<QWidget*>(nome);
    if (!c)
      c = p->Panel2->findChild<QWidget*>(nome);
    QVERIFY(c);
    // For labels, only the top-left corner is exact, since their size can follow the font; they
    // must be at least the design width and wide enough for their text.
    if (auto* l = qobject_cast<QLabel*>(c)) {
      QCOMPARE(l->text(), texto);
      QCOMPARE(l->geometry().topLeft(), geometria.topLeft());
      QVERIFY(l->width() >= geometria.width());
      QVERIFY(QFontMetrics(l->font()).horizontalAdvance(texto) <= l->width());
    } else {
      if (auto* b = qobject_cast<QPushButton*>(c))
        QCOMPARE(b->text(), texto);
      QCOMPARE(c->geometry(), geometria);
    }
    QCOMPARE(p->frameSuperior1->Label1->text(), QStringLiteral("Relatório de análises"));
    // This page has none of the wizard's back, next or cancel buttons.
    QVERIFY(!p->btnVoltar && !p->btnAvancar && !p->btnCancelar);
  }

  void ordemDeTabulacaoSelecionaOTratamento() {
    QFile f(Arquivo());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file is written with CRLF line ends and the same section name the page writes.
    f.write("[VELMO - Arvelim]\r\nTRATAMENTO=Adubo\r\n");
    f.close();
    TfrmRelatorio* p = Abrir();
    // Focus starts in the project field, and six Tab presses cycle back to it.
    QCOMPARE(QApplication::focusWidget(), p->edtProjeto);
    for (const char* nome : {"edtResponsavel", "memTratamento", "btnImprimir", "btnFechar",
                             "btnAjuda", "edtProjeto"}) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget()->objectName(), QString(nome));
      // Entering the treatment box with Tab selects its whole text.
      if (QApplication::focusWidget() == p->memTratamento)
        QCOMPARE(p->memTratamento->textCursor().selectedText(), QStringLiteral("Adubo"));
    }
    // Enter in the treatment starts no new line.
    p->memTratamento->setFocus();
    QTest::keyClick(p->memTratamento, Qt::Key_End);
    QTest::keyClick(p->memTratamento, Qt::Key_Return);
    // Both Return and Enter are pressed after End, and the text must stay a single line.
    QTest::keyClick(p->memTratamento, Qt::Key_Enter);
    QCOMPARE(p->memTratamento->toPlainText(), QStringLiteral("Adubo"));
  }

  void primeiroUsoGravaEMostraORelatorio() {
    TfrmRelatorio* p = Abrir();
    QVERIFY(p->edtProjeto->text().isEmpty() && p->edtResponsavel->text().isEmpty() &&
            p->memTratamento->toPlainText().isEmpty());
    p->edtProjeto->setText(QStringLiteral("Soja"));
    p->edtResponsavel->setText(QStringLiteral("Ana Ávila"));
    p->memTratamento->setPlainText(QStringLiteral("T1"));
    const RelatorioVisto visto = Salvar(p);
    // Keys are written in this order with CRLF, and the non-ASCII letter in the name is written as
    // a single byte rather than UTF-8.
    QCOMPARE(Ler(Arquivo()),
             QByteArray("[VELMO - Arvelim]\r\nRESP\xC1NSAVEL=Ana \xC1vila\r\nPROJETO=Soja\r\n"
                        "TRATAMENTO=T1\r\n"));
    QVERIFY(visto.aberto);
    // The field labels come first, then the values, each exactly as typed.
    QCOMPARE(visto.impressos,
             (QStringList{"RLLabel1=Projeto:", "RLLabel2=Responsável:", "RLLabel3=Tratamento:",
                          "lblPro=Soja", "lblRes=Ana Ávila", "memTra=T1"}));
    // The report document goes with its preview; the page stays, texts unchanged.
    QVERIFY(!frmImpressao);
    QCOMPARE(frmRelatorio.data(), p);
    QCOMPARE(p->edtProjeto->text(), QStringLiteral("Soja"));
    QVERIFY(dialogos_->Mensagens.isEmpty());
  }

  void textosAparadosNoArquivoComoDigitadosNoRelatorio() {
    TfrmRelatorio* p = Abrir();
    p->edtProjeto->setText(QStringLiteral("  Milho  "));
    // An empty responsible is still written, as a key with nothing after "=".
    p->edtResponsavel->setText(QString());
    p->memTratamento->setPlainText(QStringLiteral(" Linha um \nLinha dois"));
    const RelatorioVisto visto = Salvar(p);
    // The report gets the texts untrimmed, while the file gets them trimmed at both ends.
    QCOMPARE(visto.projeto, QStringLiteral("  Milho  "));
    QCOMPARE(visto.responsavel, QString());
    QCOMPARE(visto.tratamento, (QStringList{" Linha um ", "Linha dois"}));
    QVERIFY(
        Ler(Arquivo()).contains("RESP\xC1NSAVEL=\r\nPROJETO=Milho\r\n"
                                "TRATAMENTO=Linha um \r\nLinha dois\r\n"));
    p->close();
    TfrmRelatorio* outra = Abrir();
    // Reading back, the treatment shows only its first line, with the trailing space gone, because
    // the second file line is not a key.
    QCOMPARE(outra->edtProjeto->text(), QStringLiteral("Milho"));
    QCOMPARE(outra->edtResponsavel->text(), QString());
    QCOMPARE(outra->memTratamento->toPlainText(), QStringLiteral("Linha um"));
  }

  // The boxes take texts of any length (QLineEdit alone stops at 32,767) and the report shows
  // them whole; reading the file back keeps 2,047 characters of each.
  void textosLongosSemLimiteNaPagina() {
    TfrmRelatorio* p = Abrir();
    // 40,000 characters is above QLineEdit's default 32,767 limit, and the responsible name ends
    // in a non-ASCII letter at index 39,999.
    const QString projeto(40000, QLatin1Char('p'));
    const QString responsavel = QString(39999, QLatin1Char('r')) + QStringLiteral("é");
    p->edtProjeto->setText(projeto);
    p->edtResponsavel->setText(responsavel);
    QCOMPARE(p->edtProjeto->text(), projeto);
    QCOMPARE(p->edtResponsavel->text(), responsavel);
    const RelatorioVisto visto = Salvar(p);
    QCOMPARE(visto.projeto, projeto);
    QCOMPARE(visto.responsavel, responsavel);
    p->close();
    TfrmRelatorio* outra = Abrir();
    // Only 2,047 characters come back; for the responsible name those are all 'r', so the final
    // letter is lost.
    QCOMPARE(outra->edtProjeto->text(), projeto.left(2047));
    QCOMPARE(outra->edtResponsavel->text(), responsavel.left(2047));
  }

  void pastaSemEscritaAvisaEMostraORelatorio() {
    // A plain file named "arquivo" makes every folder below it impossible to create, both bin and
    // config.
    QFile arquivo(exe_ + "/arquivo");
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    const QString bloqueada = exe_ + "/arquivo/config";
    dialogos_->PastaDoExecutavel = exe_ + "/arquivo/bin";
    dialogos_->PastaDoUsuario = bloqueada;
    TfrmRelatorio* p = Abrir();
    p->edtProjeto->setText(QStringLiteral("P"));
    const RelatorioVisto visto = Salvar(p);
    // The failed write gives exactly one critical message naming the user folder, and the preview
    // still opens.
    QCOMPARE(dialogos_->Mensagens.size(), 1);
    QCOMPARE(dialogos_->Mensagens[0].Icone, QMessageBox::Critical);
    QCOMPARE(dialogos_->Mensagens[0].Titulo, QStringLiteral("VELMO - Arvelim"));
    QCOMPARE(dialogos_->Mensagens[0].Texto,
             "Não foi possível criar o arquivo de inicialização!\n\nVerifique as permissões de "
             "gravação para a pasta:\n\"" +
                 bloqueada + "\"");
    QVERIFY(visto.aberto);
    QCOMPARE(visto.projeto, QStringLiteral("P"));
  }

  void falhaNaPreviaDestroiODocumentoEMantemAPagina() {
    TfrmRelatorio* p = Abrir();
    // The preview answer throws; the page must show the exception text as a message, drop the
    // report document and keep itself open.
    dialogos_->ProximoDialogo([](QDialog&) -> int { throw std::runtime_error("falha simulada"); });
    p->btnImprimir->click();
    QVERIFY(!frmImpressao);
    QCOMPARE(frmRelatorio.data(), p);
    QCOMPARE(dialogos_->Mensagens.size(), 1);
    QCOMPARE(dialogos_->Mensagens[0].Texto, QStringLiteral("falha simulada"));
    // A second "&Salvar" builds a fresh report.
    const RelatorioVisto visto = Salvar(p);
    QVERIFY(visto.aberto);
  }

  void fecharSemSalvarNaoMudaOArquivo() {
    TfrmRelatorio* p = Abrir();
    p->edtProjeto->setText(QStringLiteral("Primeiro"));
    // Saving here only creates the file whose bytes are compared after closing.
    Salvar(p);
    const QByteArray antes = Ler(Arquivo());
    p->edtProjeto->setText(QStringLiteral("Não salvo"));
    // QPointer turns null when the page is deleted, which happens later than the close click, so
    // QTRY_VERIFY polls for it.
    QPointer<TfrmRelatorio> pagina = p;
    p->btnFechar->click();
    // Closing clears frmRelatorio at once and moves to the result page without saving the edited
    // project name.
    QVERIFY(!frmRelatorio);
    QVERIFY(frmResultado);
    QTRY_VERIFY(!pagina);
    QCOMPARE(Ler(Arquivo()), antes);
  }
};

QTEST_MAIN(RelatorioTest)
#include "relatorio_test.moc"
