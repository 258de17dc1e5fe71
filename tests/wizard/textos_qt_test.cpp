// Qt's own texts (file dialog, text box menus, print dialog) are Brazilian Portuguese even under
// the C locale, a missing translation file is not an error, and no window title gets a suffix.
// The expected texts are those of Qt's translation file qtbase_pt_BR.

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "Centralizador.h"
#include "SelDestino.h"

using namespace velmo;

namespace {

QStringList TextosDasAcoes(const QWidget& menu) {
  QStringList textos;
  for (const QAction* acao : menu.actions())
    if (!acao->isSeparator())
      textos << acao->text().section(QLatin1Char('\t'), 0, 0);
  return textos;
}

}  // namespace

class TextosQtTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QCOMPARE(QLocale::system().name(), QStringLiteral("C"));
    IniciarAplicacao();
  }

  // The file-open dialog as the selection page opens it, Qt's own widgets.
  void dialogoDeArquivos() {
    QFileDialog dialogo(nullptr, QString(), QString(), QStringLiteral("Bitmaps (*.bmp)"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setFileMode(QFileDialog::ExistingFiles);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    const QList<std::pair<const char*, QString>> rotulos = {{"lookInLabel", "Procurar em:"},
                                                            {"fileNameLabel", "&Nome do arquivo:"},
                                                            {"fileTypeLabel", "Arquivos do tipo:"}};
    for (const auto& [nome, texto] : rotulos) {
      auto* rotulo = dialogo.findChild<QLabel*>(QLatin1String(nome));
      QVERIFY2(rotulo, nome);
      QCOMPARE(rotulo->text(), texto);
    }
    auto* botoes = dialogo.findChild<QDialogButtonBox*>();
    QVERIFY(botoes);
    QCOMPARE(botoes->button(QDialogButtonBox::Open)->text(), QStringLiteral("&Abrir"));
    QCOMPARE(botoes->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
  }

  // The context menu of every text box.
  void menuDeContexto() {
    QLineEdit caixa(QStringLiteral("12,5"));
    std::unique_ptr<QMenu> menu(caixa.createStandardContextMenu());
    const QStringList textos = TextosDasAcoes(*menu);
    for (const char* texto : {"&Desfazer", "&Copiar", "C&olar", "Selecionar tudo"})
      QVERIFY2(textos.contains(QString::fromUtf8(texto)), qPrintable(textos.join(" | ")));
  }

  void dialogoDeImpressao() {
    QPrinter impressora;
    QPrintDialog dialogo(&impressora);
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Imprimir"));
  }

  // Without the file, nothing is installed and nothing fails.
  void semArquivoDeTraducao() {
    QTemporaryDir vazia;
    QVERIFY(vazia.isValid());
    QVERIFY(!CarregarTraducoesQt(vazia.path()));
    QVERIFY(CarregarTraducoesQt());
  }

  // On X11 Qt appends " — " and the application's display name to every window title that does
  // not already end with it, whenever a display name is set: none may be set. A display name is
  // set exactly when it stops following the application name.
  void tituloSemSufixo() {
    const QString nome = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("sonda"));
    const QString exibido = QGuiApplication::applicationDisplayName();
    QCoreApplication::setApplicationName(nome);
    QCOMPARE(exibido, QStringLiteral("sonda"));
    TfrmSelDestino seletor;
    QCOMPARE(seletor.windowTitle(), QStringLiteral(" Selecione um destino"));
  }
};

int main(int argc, char* argv[]) {
  // Whatever the environment's language, Qt's texts must come out in Portuguese.
  qputenv("LC_ALL", "C");
  qputenv("LANG", "C");
  qputenv("LANGUAGE", "C");
  QApplication aplicacao(argc, argv);
  TextosQtTest teste;
  return QTest::qExec(&teste, argc, argv);
}

#include "textos_qt_test.moc"
