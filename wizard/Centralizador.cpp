#include "Centralizador.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QShowEvent>
#include <QTranslator>

#include "Geral.h"
#include "dialogos.h"
#include "imagem.h"
#include "pagina.h"
#include "untArqEmbutidos.h"

namespace velmo {

QPointer<TfrmCentralizador> frmCentralizador;
QPointer<TfrmGeral> frmGeral;
QPointer<TfrmMetodo> frmMetodo;
QPointer<TfrmSelecao> frmSelecao;
QPointer<TfrmProcessamento> frmProcessamento;
QPointer<TfrmResultado> frmResultado;
QPointer<TfrmRelatorio> frmRelatorio;

bool CarregarTraducoesQt(const QString& pasta) {
  const QString origem =
      pasta.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : pasta;
  auto traducao = std::make_unique<QTranslator>(QCoreApplication::instance());
  if (!traducao->load(QStringLiteral("qtbase_pt_BR"), origem))
    return false;
  QCoreApplication::installTranslator(traducao.release());
  return true;
}

void IniciarAplicacao() {
  QCoreApplication::setApplicationName(kNomeAplicacao);
  QGuiApplication::setDesktopFileName(kNomeAplicacao);
  // A missing translation leaves Qt's texts in English; the program works all the same.
  CarregarTraducoesQt();
  QGuiApplication::setWindowIcon(QIcon(QString::fromLatin1(Figura::Icone)));
  // Without Tahoma, fontconfig would pick a wider sans family and the pages' texts, laid out for
  // Tahoma's widths, would wrap or be clipped; the Debian package fonts-wine ships a Tahoma. Its
  // bold file draws almost like the regular one, so bold is left to Qt's emboldening.
  const QString tahoma = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
  if (!QFontDatabase::families().contains(QStringLiteral("Tahoma")) && QFileInfo::exists(tahoma))
    QFontDatabase::addApplicationFont(tahoma);
}

int ExecutarPrograma() {
  IniciarAplicacao();
  auto janela = std::make_unique<TfrmCentralizador>();
  frmCentralizador = janela.get();
  const LeituraOpcoes opcoes = CarregarOpcoes(PastaConfiguracaoUsuario());
  janela->FOpcoes = opcoes.Opcoes;
  janela->show();
  if (!opcoes.Aviso.isEmpty())
    MostrarAviso(opcoes.Aviso, janela.get());
  const int codigo = QApplication::exec();
  if (frmCentralizador)
    frmCentralizador->close();
  janela.reset();
  return codigo;
}

TfrmCentralizador::TfrmCentralizador()
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      areaPaginas_(new QMdiArea(this)) {
  FormCreate();
}

TfrmCentralizador::~TfrmCentralizador() {
  FormDestroy();
}

void TfrmCentralizador::FormCreate() {
  DefinirAreaPaginas([] { return frmCentralizador ? frmCentralizador->AreaPaginas() : nullptr; });
  DefinirAjuda(AbrirAjuda);
  setObjectName("frmCentralizador");
  setWindowTitle(TituloAplicacao());
  QFont fonte(QStringLiteral("Tahoma"));
  fonte.setPixelSize(11);
  setFont(fonte);
  areaPaginas_->setObjectName("AreaPaginas");
  areaPaginas_->setFrameShape(QFrame::NoFrame);
  areaPaginas_->setBackground(palette().button());
  setCentralWidget(areaPaginas_);
  setFixedSize(kLarguraCliente, kAlturaCliente);
  if (const QScreen* tela = QGuiApplication::primaryScreen())
    move(tela->availableGeometry().center() - rect().center());
}

void TfrmCentralizador::showEvent(QShowEvent* evento) {
  QMainWindow::showEvent(evento);
  // Restoring the window from the task bar is a spontaneous show: it opens no second page.
  if (!evento->spontaneous())
    FormShow();
}

void TfrmCentralizador::FormShow() {
  AbrirPagina(frmGeral);
}

void TfrmCentralizador::closeEvent(QCloseEvent* evento) {
  FormClose();
  evento->accept();
}

void TfrmCentralizador::FormClose() {
  RemoverManualTemporario();
  if (frmCentralizador == this)
    frmCentralizador = nullptr;
}

void TfrmCentralizador::FormDestroy() {
  FImagens.clear();
  FResultado.clear();
  LimparAnalises();
  // Every page still open is closed here, so its FormClose clears its reference; the pages
  // themselves go with this window.
  for (QMdiSubWindow* janela : areaPaginas_->subWindowList(QMdiArea::CreationOrder))
    if (QWidget* pagina = janela->widget())
      pagina->close();
}

void TfrmCentralizador::LimparAnalises() {
  for (auto& medicao : FAreasFoliares)
    medicao.reset();
  FAreasFoliares.clear();
  for (auto& medicao : FOlhosDeLombo)
    medicao.reset();
  FOlhosDeLombo.clear();
}

}  // namespace velmo
