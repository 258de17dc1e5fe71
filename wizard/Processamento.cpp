/*
 * Runs the measurement of the selected images inside the page's forward handler and turns the
 * results into the analysis state. Executar returns only when the run ends; its callbacks refresh
 * the path, the preview and both bars, and show one warning box for each image given up. While a
 * run is active, the page holds back the main window's close and cancels the run. Concluir then
 * hands the measurements, warnings and summary to frmCentralizador and moves on to the result
 * page.
 */
#include "Processamento.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>

#include <memory>

#include "Resultado.h"
#include "Selecao.h"
#include "dialogos.h"
#include "execucao.h"
#include "imagem.h"
#include "medicao.h"
#include "numeros.h"
#include "resumo.h"

namespace velmo {

TfrmProcessamento::TfrmProcessamento()
    : TPagina(
          {.Titulo = QStringLiteral("Processamento das imagens selecionadas"), .Lateral = true}) {
  setObjectName("frmProcessamento");
  CriarControles();
}

// Removing a filter that is not installed has no effect, so this holds whether or not a run was in
// progress.
TfrmProcessamento::~TfrmProcessamento() {
  if (frmCentralizador)
    frmCentralizador->removeEventFilter(this);
}

void TfrmProcessamento::CriarControles() {
  // The path of the image being measured, wrapped anywhere so that a long path without spaces
  // still breaks, and painted in the button colour so that it reads as a label.
  memPath = new QPlainTextEdit(Panel1);
  memPath->setObjectName("memPath");
  memPath->setReadOnly(true);
  memPath->setFocusPolicy(Qt::NoFocus);
  memPath->setFrameShape(QFrame::NoFrame);
  memPath->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memPath->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memPath->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  memPath->document()->setDocumentMargin(0);
  QPalette cores = memPath->palette();
  cores.setColor(QPalette::Base, cores.color(QPalette::Button));
  memPath->setPalette(cores);
  Posicionar(memPath, 16, 32, 153, 81, akLeft | akTop | akRight);

  imgPro = new TImagem(Panel1);
  imgPro->setObjectName("imgPro");
  imgPro->Stretch = true;
  imgPro->Proportional = true;
  Posicionar(imgPro, 175, 8, 105, 105, akTop | akRight);

  auto barra = [this](const char* nome, int y) {
    auto* prb = new QProgressBar(Panel1);
    prb->setObjectName(nome);
    prb->setRange(0, 100);
    prb->setValue(0);
    prb->setTextVisible(false);
    Posicionar(prb, 16, y, 264, 16, akLeft | akTop | akRight);
    return prb;
  };
  Label1 = new QLabel(QStringLiteral("Progresso da imagem:"), Panel1);
  Label1->setObjectName("Label1");
  Posicionar(Label1, 16, 140, 264, 13);
  prbImg = barra("prbImg", 154);
  Label2 = new QLabel(QStringLiteral("Progresso geral:"), Panel1);
  Label2->setObjectName("Label2");
  Posicionar(Label2, 16, 188, 264, 13);
  prbGer = barra("prbGer", 202);
}

bool TfrmProcessamento::eventFilter(QObject* objeto, QEvent* evento) {
  // Only the main window's close, and only while FExecucao is set, is caught. With a warning box
  // open, the close is refused without cancelling, so the user must close again after answering.
  if (FExecucao && objeto == frmCentralizador.data() && evento->type() == QEvent::Close) {
    // The run reads the analysis state until its last step: the main window closes once the
    // abandoned run has returned. A warning box waits for the user's answer first.
    if (!FExecucao->AvisoAberto()) {
      FFecharAoTerminar = true;
      FExecucao->Cancelar();
    }
    evento->ignore();
    return true;
  }
  return TPagina::eventFilter(objeto, evento);
}

void TfrmProcessamento::btnAvancarClick() {
  if (!frmCentralizador)
    return;
  if (frmCentralizador->FMetodo == mtNenhum) {
    MostrarErro(QStringLiteral("Nenhum método selecionado!\n\nO processamento das imagens não "
                               "será realizado."),
                this);
    return;
  }
  // The last run's measurements are destroyed before the new run fills the arrays.
  frmCentralizador->LimparAnalises();
  btnVoltar->setEnabled(false);
  btnAvancar->setEnabled(false);
  btnCancelar->setEnabled(false);
  // A copy, so the path shown and the warnings index the same list the run was given.
  const QStringList imagens = frmCentralizador->FImagens;
  prbGer->setValue(prbGer->minimum());
  // The overall bar counts finished images: with 5 images it goes from 0 to 5.
  prbGer->setMaximum(int(imagens.size()));

  ExecucaoProcessamento execucao(imagens, frmCentralizador->FMetodo,
                                 frmCentralizador->FOpcoes.Medicao, prbImg,
                                 imgPro->size() * imgPro->devicePixelRatioF());
  // Points at the stack object only while Executar runs; eventFilter uses it to tell whether a run
  // is in progress.
  FExecucao = &execucao;
  // The callbacks and the code after the run check these, because the page or the window may be
  // destroyed while the run goes on.
  QPointer<TfrmProcessamento> pagina = this;
  QPointer<TfrmCentralizador> janela = frmCentralizador.data();
  janela->installEventFilter(this);
  int caminhoMostrado = -1;
  quint64 previaMostrada = execucao.Previa().Versao();
  const auto mostrar = [&] {
    if (!pagina)
      return;
    const int atual = execucao.Atual();
    if (atual >= 0 && atual != caminhoMostrado) {
      memPath->setPlainText(imagens.at(atual));
      caminhoMostrado = atual;
    }
    // The version tells a new preview apart without comparing images; a null preview clears the
    // picture.
    if (execucao.Previa().Versao() != previaMostrada) {
      previaMostrada = execucao.Previa().Versao();
      const QImage previa = execucao.Previa().Imagem();
      if (previa.isNull())
        imgPro->Limpar();
      else
        imgPro->DefinirImagem(previa);
    }
    execucao.Progresso().Mostrar();
    prbGer->setValue(execucao.Concluidas());
  };
  const auto avisar = [&](const ExecucaoProcessamento::Aviso& aviso) {
    mostrar();
    const QString& caminho = imagens.at(aviso.Indice);
    QString texto;
    switch (aviso.Motivo) {
      case ExecucaoProcessamento::Aviso::ArquivoInvalido:
        texto =
            QString::fromStdString(AvisoArquivoInvalido(QFile::encodeName(caminho).toStdString()));
        break;
      case ExecucaoProcessamento::Aviso::SemMemoria:
        texto = QStringLiteral("Não há memória para medir a imagem \"%1\"; ela será ignorada.")
                    .arg(caminho);
        break;
      case ExecucaoProcessamento::Aviso::FalhaNaMedicao:
        texto = QStringLiteral("Não foi possível medir a imagem \"%1\":\n%2\n\nEla será ignorada.")
                    .arg(caminho, aviso.Erro);
        break;
    }
    // pagina converts to null once the page is destroyed.
    MostrarAviso(texto, pagina);
  };
  execucao.Executar(mostrar, avisar);
  FExecucao = nullptr;
  if (janela)
    janela->removeEventFilter(this);
  if (!pagina || !janela)
    return;
  if (FFecharAoTerminar) {
    // Abandoned: nothing of it is kept, and the close the user asked for goes through now.
    QMetaObject::invokeMethod(janela, &QWidget::close, Qt::QueuedConnection);
    return;
  }
  Concluir(execucao);
}

// Every result adds its figures to the summary, but only non-null measurements are moved into the
// main window's arrays, in result order.
void TfrmProcessamento::Concluir(ExecucaoProcessamento& execucao) {
  TResumo resumo(frmCentralizador->FMetodo, frmCentralizador->FAreaAmostrada, FormatoDoUsuario(),
                 frmCentralizador->FOpcoes.Medicao);
  QStringList avisos;
  for (ExecucaoProcessamento::Resultado& resultado : execucao.Resultados()) {
    TMedicao& medicao = resultado.Medicao;
    AdicionarAoResumo(resumo, medicao.Figuras);
    if (medicao.AreaFoliar)
      frmCentralizador->FAreasFoliares.push_back(std::move(medicao.AreaFoliar));
    if (medicao.OlhoDeLombo)
      frmCentralizador->FOlhosDeLombo.push_back(std::move(medicao.OlhoDeLombo));
    for (const std::string& aviso : medicao.Avisos)
      avisos.append(execucao.Imagens().at(resultado.Indice) + QStringLiteral(": ") +
                    QString::fromStdString(aviso));
  }
  // Warnings about images that were measured all the same never stop the run with a box: the
  // result page lists them.
  frmCentralizador->FAvisos = avisos;

  // One entry per line; split keeps empty parts, so a trailing newline leaves an empty last entry.
  frmCentralizador->FResultado = QString::fromStdString(resumo.Concluir()).split(u'\n');
  Navegar(frmResultado);
}

void TfrmProcessamento::btnVoltarClick() {
  Navegar(frmSelecao);
}

}  // namespace velmo
