// AbrirAjuda and the manual's copies: the executable's folder first, the temporary folder second,
// the two messages, and the removal of the temporary copy when the main window closes. Folders
// that cannot be written are paths under a regular file, which even root cannot create.

#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#include "Centralizador.h"
#include "Geral.h"
#include "dialogos.h"
#include "untArqEmbutidos.h"

using namespace velmo;

namespace {

const QString kExtracao = QStringLiteral(
    "Não foi possível extrair o arquivo de ajuda pois o local em que se encontra o programa VELMO "
    "não possui permissão para gravação!\n\nPara tentar resolver esse problema, copie o programa "
    "para uma unidade que permita gravação.");
const QString kAbertura = QStringLiteral(
    "Não foi possível abrir o arquivo de ajuda automaticamente!\n\nPara abrir o arquivo "
    "manualmente, vá em:\n");

QByteArray Ler(const QString& caminho) {
  QFile arquivo(caminho);
  return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

void Escrever(const QString& caminho, const QByteArray& dados) {
  QFile arquivo(caminho);
  QVERIFY(arquivo.open(QIODevice::WriteOnly));
  arquivo.write(dados);
}

}  // namespace

class AjudaTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    IniciarAplicacao();
    QVERIFY(pasta_.isValid());
    Escrever(pasta_.filePath("arquivo"), "não é uma pasta");
    semGravacao_ = pasta_.filePath("arquivo/pasta");
    QFile recurso(QStringLiteral(":/PDFFILE/MANUALVELMO"));
    QVERIFY(recurso.open(QIODevice::ReadOnly));
    manual_ = recurso.readAll();
    for (const char* nome : {"TMPDIR", "XDG_RUNTIME_DIR"})
      if (qEnvironmentVariableIsSet(nome))
        ambiente_[nome] = qgetenv(nome);
  }

  void init() {
    executavel_ = pasta_.filePath("programa");
    temp_ = pasta_.filePath("temp");
    QVERIFY(QDir(executavel_).removeRecursively() && QDir(temp_).removeRecursively());
    QVERIFY(QDir().mkpath(executavel_) && QDir().mkpath(temp_));
    qputenv("TEMP", temp_.toLocal8Bit());
    dialogos_.emplace();
    dialogos_->PastaDoExecutavel = executavel_;
  }
  void cleanup() {
    dialogos_.reset();
    RemoverManualTemporario();
    for (const char* nome : {"TMPDIR", "XDG_RUNTIME_DIR"}) {
      if (ambiente_.contains(nome))
        qputenv(nome, ambiente_[nome]);
      else
        qunsetenv(nome);
    }
  }

  void manualEmbutidoEhUmPdf() {
    QVERIFY(manual_.startsWith("%PDF-"));
    QVERIFY(manual_.size() > 10000);
  }

  // Written once beside the executable, then reused as found.
  void pastaDoExecutavelGravavel() {
    DialogosDeTeste& dialogos = *dialogos_;
    const QString copia = executavel_ + "/Manual VELMO.pdf";
    AbrirAjuda();
    QCOMPARE(Ler(copia), manual_);
    QCOMPARE(dialogos.Documentos, QStringList{copia});
    Escrever(copia, "%PDF-1.4 versão do usuário");
    AbrirAjuda();
    QCOMPARE(Ler(copia), QByteArray("%PDF-1.4 versão do usuário"));
    QCOMPARE(dialogos.Documentos, QStringList({copia, copia}));
    QVERIFY(dialogos.Mensagens.isEmpty());
    QVERIFY(!QFile::exists(temp_ + "/Manual VELMO.pdf"));
  }

  // The executable's folder cannot be written: the copy goes to TEMP and is removed when the
  // main window closes.
  void copiaTemporariaApagadaAoFechar() {
    DialogosDeTeste& dialogos = *dialogos_;
    executavel_ = dialogos.PastaDoExecutavel = semGravacao_;
    const QString copia = temp_ + "/Manual VELMO.pdf";
    AbrirAjuda();
    QCOMPARE(Ler(copia), manual_);
    QCOMPARE(dialogos.Documentos, QStringList{copia});
    QVERIFY(dialogos.Mensagens.isEmpty());
    {
      TfrmCentralizador janela;
      frmCentralizador = &janela;
      janela.close();
      QVERIFY(!frmCentralizador);
    }
    QVERIFY(!QFile::exists(copia));
  }

  // A file already in TEMP with the manual's contents, as a run that did not close leaves it, is
  // opened as found, not rewritten, and not removed on closing: this run did not write it.
  void copiaTemporariaExistenteEhUsada() {
    DialogosDeTeste& dialogos = *dialogos_;
    executavel_ = dialogos.PastaDoExecutavel = semGravacao_;
    const QString copia = temp_ + "/Manual VELMO.pdf";
    Escrever(copia, manual_);
    const QDateTime antes = QFileInfo(copia).lastModified();
    QTest::qWait(20);
    AbrirAjuda();
    QCOMPARE(QFileInfo(copia).lastModified(), antes);
    QCOMPARE(dialogos.Documentos, QStringList{copia});
    RemoverManualTemporario();
    QCOMPARE(Ler(copia), manual_);
  }

  // Closing the program deleted any "Manual VELMO.pdf" in the temporary folder, and a link or
  // another user's file planted there was followed or opened. Only a regular file of this user's
  // with the manual's contents is used; anything else is left as it is, nothing is written
  // through it, and the extraction fails. Closing removes nothing that this run did not write.
  void arquivoAlheioNaPastaTemporaria_data() {
    QTest::addColumn<QString>("plantado");
    QTest::newRow("arquivo do usuário") << "usuário";
    QTest::newRow("link para uma cópia do manual") << "link";
    QTest::newRow("link pendente") << "pendente";
    QTest::newRow("manual de outro dono") << "outro dono";
  }
  void arquivoAlheioNaPastaTemporaria() {
    QFETCH(QString, plantado);
    DialogosDeTeste& dialogos = *dialogos_;
    executavel_ = dialogos.PastaDoExecutavel = semGravacao_;
    const QString copia = temp_ + "/Manual VELMO.pdf";
    const QString alvo = pasta_.filePath("alvo.pdf");
    QFile::remove(alvo);
    if (plantado == "usuário") {
      Escrever(copia, "%PDF-1.4 meu próprio manual");
    } else if (plantado == "outro dono") {
      if (::geteuid() != 0)
        QSKIP("só o root cria um arquivo de outro dono");
      Escrever(copia, manual_);
      QCOMPARE(::chown(QFile::encodeName(copia).constData(), 4242, 4242), 0);
    } else {
      if (plantado == "link")
        Escrever(alvo, manual_);
      QVERIFY(QFile::link(alvo, copia));
    }
    const QByteArray antes = Ler(copia);
    AbrirAjuda();
    QCOMPARE(dialogos.Mensagens.size(), 1);
    QCOMPARE(dialogos.Mensagens[0].Texto, kExtracao);
    QVERIFY(dialogos.Documentos.isEmpty());
    {
      TfrmCentralizador janela;
      frmCentralizador = &janela;
      janela.close();
    }
    QCOMPARE(Ler(copia), antes);
    QCOMPARE(QFileInfo(copia).isSymLink(), plantado == "link" || plantado == "pendente");
    QCOMPARE(QFile::exists(alvo), plantado == "link");
  }

  // Neither place can be written: the extraction message at every click, nothing opened.
  void nenhumLugarGravavel() {
    DialogosDeTeste& dialogos = *dialogos_;
    executavel_ = dialogos.PastaDoExecutavel = semGravacao_;
    qputenv("TEMP", semGravacao_.toLocal8Bit());
    AbrirAjuda();
    AbrirAjuda();
    QCOMPARE(dialogos.Mensagens.size(), 2);
    for (const MensagemMostrada& m : dialogos.Mensagens) {
      QCOMPARE(m.Icone, QMessageBox::Critical);
      QCOMPARE(m.Titulo, QStringLiteral("VELMO - Arvelim"));
      QCOMPARE(m.Texto, kExtracao);
    }
    QVERIFY(dialogos.Documentos.isEmpty());
    QString caminho;
    QVERIFY(!ExtrairManual(caminho));
    QCOMPARE(caminho, semGravacao_ + "/Manual VELMO.pdf");
  }

  // No viewer: the opening message ends with the copy's full path.
  void semVisualizador() {
    DialogosDeTeste& dialogos = *dialogos_;
    dialogos.VisualizadorDisponivel = false;
    AbrirAjuda();
    QCOMPARE(dialogos.Mensagens.size(), 1);
    QCOMPARE(dialogos.Mensagens[0].Icone, QMessageBox::Critical);
    QCOMPARE(dialogos.Mensagens[0].Texto, kAbertura + executavel_ + "/Manual VELMO.pdf");
  }

  // "A&juda" on a page opens the manual, also through Alt+J.
  void botaoAjuda() {
    DialogosDeTeste& dialogos = *dialogos_;
    TfrmCentralizador janela;
    frmCentralizador = &janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    QVERIFY(frmGeral);
    frmGeral->btnAjuda->click();
    QTest::keyClick(&janela, Qt::Key_J, Qt::AltModifier);
    const QString copia = executavel_ + "/Manual VELMO.pdf";
    QTRY_COMPARE(dialogos.Documentos, QStringList({copia, copia}));
    QVERIFY(dialogos.Mensagens.isEmpty());
  }

  // TEMP when set and not empty; without it, never a folder others can enter: XDG_RUNTIME_DIR
  // when it is private, else a 0700 folder of this user's under the system's temporary folder
  // (here a shared 1777 folder of the test's), and nothing when what is there is a link or open
  // to others.
  void pastaTemporaria_data() {
    QTest::addColumn<QByteArray>("temp");
    QTest::addColumn<QString>("execucao");  // XDG_RUNTIME_DIR: "privada", "compartilhada" or ""
    QTest::addColumn<QString>("plantado");  // what is at the shared folder's "velmo-UID" first
    QTest::addColumn<QString>("esperado");  // "temp", "privada", "propria" or "" (none)
    QTest::newRow("TEMP definida") << QByteArray("/var/tmp/meu") << "privada"
                                   << ""
                                   << "temp";
    QTest::newRow("XDG_RUNTIME_DIR privada") << QByteArray() << "privada"
                                             << ""
                                             << "privada";
    QTest::newRow("sem XDG_RUNTIME_DIR") << QByteArray() << ""
                                         << ""
                                         << "propria";
    QTest::newRow("XDG_RUNTIME_DIR compartilhada") << QByteArray("") << "compartilhada"
                                                   << ""
                                                   << "propria";
    QTest::newRow("pasta própria já existe") << QByteArray() << ""
                                             << "pasta 0700"
                                             << "propria";
    QTest::newRow("pasta própria aberta a outros") << QByteArray() << ""
                                                   << "pasta 0777"
                                                   << "";
    QTest::newRow("link no lugar da pasta própria") << QByteArray() << ""
                                                    << "link"
                                                    << "";
  }
  void pastaTemporaria() {
    QFETCH(QByteArray, temp);
    QFETCH(QString, execucao);
    QFETCH(QString, plantado);
    QFETCH(QString, esperado);
    const QString privada = pasta_.filePath("execucao");
    const QString compartilhada = pasta_.filePath("tmp");
    const QString propria = compartilhada + "/velmo-" + QString::number(::geteuid());
    QDir(privada).removeRecursively();
    QDir(compartilhada).removeRecursively();
    QVERIFY(QDir().mkpath(privada) && QDir().mkpath(compartilhada));
    ::chmod(QFile::encodeName(privada).constData(), 0700);
    ::chmod(QFile::encodeName(compartilhada).constData(), 01777);
    if (plantado.startsWith("pasta")) {
      QVERIFY(QDir().mkpath(propria));
      ::chmod(QFile::encodeName(propria).constData(), plantado.endsWith("0700") ? 0700 : 0777);
    } else if (plantado == "link") {
      QVERIFY(QFile::link(privada, propria));
    }
    qputenv("TEMP", temp);
    qputenv("TMPDIR", QFile::encodeName(compartilhada));
    if (execucao.isEmpty())
      qunsetenv("XDG_RUNTIME_DIR");
    else
      qputenv("XDG_RUNTIME_DIR",
              QFile::encodeName(execucao == "privada" ? privada : compartilhada));

    const QString caminho = CaminhoManualTemporario();
    const QString pasta = esperado == "temp"      ? QString::fromLocal8Bit(temp)
                          : esperado == "privada" ? privada
                          : esperado == "propria" ? propria
                                                  : QString();
    QCOMPARE(caminho, pasta.isEmpty() ? QString() : pasta + "/Manual VELMO.pdf");
    if (esperado == "propria") {
      QFileInfo info(propria);
      QVERIFY(info.isDir() && !info.isSymLink());
      QCOMPARE(int(info.permissions() & 0x0077), 0);  // nothing for the group or others
    }
    if (esperado.isEmpty()) {
      DialogosDeTeste& dialogos = *dialogos_;
      dialogos.PastaDoExecutavel = semGravacao_;
      QString extraido;
      QVERIFY(!ExtrairManual(extraido));
      QVERIFY(!QFile::exists(privada + "/Manual VELMO.pdf"));
    }
  }

 private:
  QTemporaryDir pasta_;
  QString semGravacao_;
  QString executavel_;
  QString temp_;
  QByteArray manual_;
  std::optional<DialogosDeTeste> dialogos_;
  QMap<QByteArray, QByteArray> ambiente_;
};

QTEST_MAIN(AjudaTest)
#include "ajuda_test.moc"
