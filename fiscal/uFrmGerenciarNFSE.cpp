/*
 * Lists the service notes and sends, prints, exports, mails or cancels the current one. The first
 * show reads the station's parameters, creates the provider when the municipality needs one, and
 * loads the list; a null provider afterwards is a normal state that the actions test for. The
 * current row supplies the number they work on and the status that sets the buttons. New and
 * existing notes are handled in one editor window, created on first use, which calls back into
 * this window's parameters, provider and list. It therefore has to be closed and destroyed before
 * this window is.
 */
#include "fiscal/uFrmGerenciarNFSE.h"

#include "fiscal/RpsNFSe.h"
#include "fiscal/uFrmEmitirNFSE.h"
#include "platform/core/Failure.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompt.h"
#include "shell/ModeloLinhas.h"
#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

TFrmGerenciarNFSE* FrmGerenciarNFSE = nullptr;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

TFrmGerenciarNFSE::TFrmGerenciarNFSE(db::Connection& c, TAmbienteGerenciadorNFSe a, QWidget* parent)
    : QWidget(parent), c_(c), a_(std::move(a)) {
    setObjectName(S("FrmGerenciarNFSE"));
    setWindowTitle(S("Gerenciamento de Notas Fiscais de Serviço"));
    // Closing destroys the window, so the destructor below runs on every accepted close and no
    // pointer to it may be kept past that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    // Takes the member pointer by reference, so one call creates the button, stores it in its
    // field and adds it to the row.
    const auto botao = [&](QPushButton*& b, const char* nome, const char* legenda) {
        b = new QPushButton(S(legenda), this);
        b->setObjectName(S(nome));
        topo->addWidget(b);
    };
    botao(incluir, "incluir", "Emitir");
    botao(abandonar, "abandonar", "Transmitir");
    botao(alterar, "alterar", "Gerar PDF");
    botao(Imprimir, "Imprimir", "Imprimir RPS");
    botao(ConsultaSefaz, "ConsultaSefaz", "Consulta Sefaz");
    botao(EnviarEmail, "EnviarEmail", "Enviar Por E-Mail ");
    botao(cancelar, "cancelar", "Cancelar NFSE");
    topo->addStretch();
    raiz->addLayout(topo);
    auto* busca = new QHBoxLayout;
    busca->addWidget(new QLabel(S("Pesquisar Por:"), this));
    pesquisapor = new QComboBox(this);
    pesquisapor->setObjectName(S("pesquisapor"));
    pesquisapor->addItems({S("Número"), S("Cliente")});
    busca->addWidget(pesquisapor);
    busca->addWidget(new QLabel(S("Valor Da Pesquisa:"), this));
    BuscarNfse = new QLineEdit(this);
    BuscarNfse->setObjectName(S("BuscarNfse"));
    busca->addWidget(BuscarNfse, 1);
    BtnBuscarNFSE = new QPushButton(S("Buscar NFSE"), this);
    BtnBuscarNFSE->setObjectName(S("BtnBuscarNFSE"));
    busca->addWidget(BtnBuscarNFSE);
    raiz->addLayout(busca);
    // No action is defined for these: shown, never pretending to work.
    for (QWidget* w : std::initializer_list<QWidget*>{ConsultaSefaz, pesquisapor, BuscarNfse, BtnBuscarNFSE})
        w->setEnabled(false);

    lista_.setObjectName(S("notaservico"));
    lista_.setColumns({{S("numero"), S("Número")},
                       {S("codigo_cliente"), S("Código")},
                       {S("nome_cliente"), S("Cliente")},
                       {S("natureza_operacao"), S("Natureza da Operação")},
                       {S("status"), S("Status")}});
    TModeloLinhas::Passos passos;
    passos.editavel = [](int, const QString&) { return false; };
    // The status is looked up in the list at each call, so a reloaded row takes its new colours
    // with no state kept here. A status without colours gives an empty result.
    passos.pintura = [this](int linha) -> std::optional<TModeloLinhas::Pintura> {
        const auto cores = nfse::CoresNFSe(lista_.text(linha, lista_.fieldIndex(S("status"))));
        if (!cores)
            return std::nullopt;
        return TModeloLinhas::Pintura{cores->fundo, cores->texto, cores->negrito};
    };
    // The model works on `lista_` itself, not on a copy, and a row number means the same in both;
    // Localiza and NumeroAtual rely on that.
    modelo_ = new TModeloLinhas(&lista_, std::move(passos), this);
    grade = new QTableView(this);
    grade->setObjectName(S("grade"));
    grade->setModel(modelo_);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be marked, but the actions read the current index, so they work on one
    // note.
    grade->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->horizontalHeader()->setStretchLastSection(true);
    raiz->addWidget(grade, 1);

    painelAguarde = new QWidget(this);
    painelAguarde->setObjectName(S("painelAguarde"));
    auto* pa = new QHBoxLayout(painelAguarde);
    animacao = new QLabel(painelAguarde);
    // The film is only prepared here; MostraAguarde starts and stops it together with the panel.
    filme = new QMovie(S(":/fiscal/imagens/envio_nfe.gif"), QByteArray(), this);
    animacao->setMovie(filme);
    lblAguarde = new QLabel(S("Aguarde Transmitindo"), painelAguarde);
    lblAguarde->setObjectName(S("lblAguarde"));
    lblAguarde->setStyleSheet(S("font-size: 16pt; font-weight: bold;"));
    pa->addStretch();
    pa->addWidget(animacao);
    pa->addWidget(lblAguarde);
    pa->addStretch();
    painelAguarde->hide();
    raiz->addWidget(painelAguarde);

    ui::connectGuarded(incluir, &QPushButton::clicked, this, [this] { incluirClick(); });
    ui::connectGuarded(abandonar, &QPushButton::clicked, this, [this] { abandonarClick(); });
    ui::connectGuarded(alterar, &QPushButton::clicked, this, [this] { alterarClick(); });
    ui::connectGuarded(Imprimir, &QPushButton::clicked, this, [this] { ImprimirClick(); });
    ui::connectGuarded(cancelar, &QPushButton::clicked, this, [this] { cancelarClick(); });
    ui::connectGuarded(EnviarEmail, &QPushButton::clicked, this, [this] { EnviarEmailClick(); });
    ui::connectGuarded(grade, &QTableView::doubleClicked, this, [this] {
        if (const auto n = NumeroAtual())
            EditaNota(*n);
    });
    auto* esc = new QShortcut(Qt::Key_Escape, this);
    // Escape closes the window only while the focus is in it or in one of its children, not from
    // elsewhere in the program.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    ui::connectGuarded(esc, &QShortcut::activated, this, [this] { close(); });
    setMinimumSize(1000, 560);
}

TFrmGerenciarNFSE::~TFrmGerenciarNFSE() {
    // The mark comes first so that an editor calling atualizaLista while it is being destroyed
    // finds the window closing and leaves the list alone. CriaEditor passes the editor no parent,
    // so it is deleted here.
    ui::markClosing(this);
    if (editor_)
        delete editor_.data();
    if (FrmGerenciarNFSE == this)
        FrmGerenciarNFSE = nullptr;
}

void TFrmGerenciarNFSE::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A second pass through FormShow would create the provider again and connect the row change
    // twice.
    if (mostrada_)
        return;
    mostrada_ = true;
    ui::guarded([this] { FormShow(); });
}

// A failure in the preparation is reported but does not stop the window: the list is still
// connected and loaded, and the notes can be seen without a provider.
void TFrmGerenciarNFSE::FormShow() {
    try {
        parametros_ = nfse::LeParametrosNFSe(c_, a_.estacao);
        // The municipality served by the text file gets no provider, so `provedor_` stays null
        // there without any error.
        if (parametros_.codCidade != QLatin1String(nfse::kMunicipioArquivoTexto)) {
            fiscal::ConfiguracaoNFSe cfg =
                nfse::ConfiguracaoProvedor(parametros_, a_.pastaPrograma, a_.pastaCertificados);
            // An empty path keeps whatever ConfiguracaoProvedor has set.
            if (!a_.arquivoRaizesConfiaveis.isEmpty())
                cfg.arquivoRaizesConfiaveis = a_.arquivoRaizesConfiaveis;
            cfg.impressora = a_.impressora;
            cfg.tempoTotalMs = a_.tempoTotalMs;
            provedor_ = fiscal::CriaProvedorAbrasf(std::move(cfg));
        }
        for (const nfse::TAvisoNFSe& aviso : nfse::PreparacaoNFSe(parametros_))
            aviso.titulo.isEmpty() ? Alerta(aviso.mensagem) : Alerta(aviso.mensagem, aviso.titulo);
    } catch (const std::exception&) {
        Erro(S("Não Foi Possivel Ler todos os Dados do Emitente favor Verificar nos Parametros"));
    }
    // The selection model exists since setModel in the constructor; another setModel would replace
    // it and lose this connection. Connecting before the first load lets the first current row set
    // the buttons.
    ui::connectGuarded(grade->selectionModel(), &QItemSelectionModel::currentChanged, this,
                       [this] { LinhaMudou(); });
    AtualizaLista();
}

// Reads the notes again and returns to the one that was current. The first row is chosen only when
// there was none before, as on the first load.
void TFrmGerenciarNFSE::AtualizaLista() {
    const auto atual = NumeroAtual();
    lista_.openCounted(
        c_, S("select numero, codigo_cliente, nome_cliente, natureza_operacao, status from notaservico"),
        S("numero"), {}, 200);
    grade->resizeColumnsToContents();
    if (atual)
        Localiza(*atual);
    else if (lista_.rowCount() > 0 && grade->selectionModel())
        grade->setCurrentIndex(modelo_->index(0, 0));
}

// A number that is not found leaves the current row as it is.
void TFrmGerenciarNFSE::Localiza(qint64 numero) {
    for (int i = 0; i < lista_.rowCount(); ++i)
        if (lista_.integer(i, lista_.fieldIndex(S("numero"))) == numero) {
            grade->setCurrentIndex(modelo_->index(i, 0));
            return;
        }
}

std::optional<qint64> TFrmGerenciarNFSE::NumeroAtual() const {
    const QModelIndex i = grade->currentIndex();
    // An index past the end of the list counts as no note, so a list that has shrunk is not read
    // out of range.
    if (!i.isValid() || i.row() >= lista_.rowCount())
        return std::nullopt;
    return lista_.integer(i.row(), lista_.fieldIndex(S("numero")));
}

QString TFrmGerenciarNFSE::StatusAtual() const {
    const QModelIndex i = grade->currentIndex();
    if (!i.isValid() || i.row() >= lista_.rowCount())
        return QString();
    return lista_.text(i.row(), lista_.fieldIndex(S("status")));
}

// The order is a contract with BotoesNFSe, whose states are applied by position. ConsultaSefaz is
// left out and so stays disabled.
std::array<QPushButton*, nfse::kBotoesNFSe> TFrmGerenciarNFSE::Botoes() const {
    return {incluir, abandonar, alterar, Imprimir, EnviarEmail, cancelar};
}

void TFrmGerenciarNFSE::LinhaMudou() {
    const auto estado = nfse::BotoesNFSe(StatusAtual());
    // A status with no defined state leaves the buttons as the previous row set them.
    if (!estado)
        return;
    const auto botoes = Botoes();
    for (int i = 0; i < nfse::kBotoesNFSe; ++i)
        botoes[i]->setEnabled((*estado)[i]);
}

// Returns the existing editor while there is one, so two editors are never open from this window.
TFrmEmitirNFSE* TFrmGerenciarNFSE::CriaEditor() {
    if (editor_)
        return editor_;
    TAmbienteEditorNFSe e;
    // Read when the editor asks, not copied now, so it gets the parameters as they are at that
    // moment.
    e.parametros = [this] { return parametros_; };
    e.hoje = a_.hoje;
    e.codCidadeLoja = a_.codCidadeLoja;
    e.skin = a_.skin;
    e.abreArquivoTexto = a_.abreArquivoTexto;
    // The guarded pointer covers a call arriving after this window is gone, and the closing test
    // one arriving during its destruction.
    e.atualizaLista = [p = QPointer<TFrmGerenciarNFSE>(this)] {
        if (p && !ui::closing(p))
            p->AtualizaLista();
    };
    e.gerarNFSe = [this](qint64 numero) {
        if (!provedor_)
            throw Failure(
                S("Não Foi Possivel Ler todos os Dados do Emitente favor Verificar nos Parametros"));
        // Clearing first makes the first document the RPS just generated, even if an earlier call
        // failed halfway and left one behind. The file name without its folder is taken before the
        // second clearing drops the document.
        provedor_->Limpa();
        provedor_->GeraRps(nfse::MontaRpsNFSe(c_, numero, parametros_));
        const QString nome = QFileInfo(provedor_->Documentos().first().arquivo).fileName();
        provedor_->Limpa();
        return nome;
    };
    editor_ = new TFrmEmitirNFSE(c_, std::move(e));
    FrmEmitirNFSE = editor_;
    return editor_;
}

void TFrmGerenciarNFSE::incluirClick() {
    TFrmEmitirNFSE* w = CriaEditor();
    if (a_.mostraEditor)
        a_.mostraEditor(*w);
    else
        w->show();
    // An editor that was already open may lie behind other windows, so it is brought to the front
    // too.
    w->raise();
    w->activateWindow();
}

// Shows the editor first and loads the note only if nothing is being edited; otherwise the user
// just gets back the note in progress.
void TFrmGerenciarNFSE::EditaNota(qint64 numero) {
    incluirClick();
    if (editor_ && !editor_->Editando())
        editor_->AbreNota(numero);
}

void TFrmGerenciarNFSE::MostraAguarde(bool mostra) {
    lblAguarde->setText(S("Aguarde Transmitindo NFSe..."));
    painelAguarde->setVisible(mostra);
    if (mostra)
        filme->start();
    else
        filme->stop();
    repaint();
    // The transmission holds up this thread, so the panel must be painted before it starts. User
    // input is left out, or a second click could start another action from inside this one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmGerenciarNFSE::abandonarClick() {
    const auto n = NumeroAtual();
    if (!n)
        return;
    if (!provedor_)
        return Alerta(S("Não Foi Possivel Ler todos os Dados do Emitente favor Verificar nos Parametros"));
    MostraAguarde(true);
    QString protocolo;
    QString erro;
    // Errors are kept as text and shown after the panel is hidden, so the message does not appear
    // over a running animation. Failure is caught first because its message is already a QString,
    // while what() needs converting from the local encoding.
    try {
        protocolo = nfse::TransmiteNFSe(c_, *provedor_, parametros_, *n);
    } catch (const Failure& f) {
        erro = f.message();
    } catch (const std::exception& e) {
        erro = QString::fromLocal8Bit(e.what());
    }
    MostraAguarde(false);
    if (!erro.isEmpty())
        return Erro(S("Ocorreu o Seguinte Erro na Transmissão da nota: ") + erro);
    // No error and no protocol ends quietly: nothing is reloaded and no success is announced.
    if (protocolo.isEmpty())
        return;
    AtualizaLista();
    // The status can change while the current row stays the same, and then currentChanged may not
    // fire, so the buttons are set by hand.
    LinhaMudou();
    Aviso(S("Nota Fiscal Transmitida com Sucesso"), S("Sucesso"));
    // The printout after the sending, as the provider was asked; its failure has its own text.
    try {
        nfse::CarregaNotaNFSe(c_, *provedor_, parametros_, *n);
        provedor_->Imprime();
    } catch (const Failure& f) {
        Erro(f.message());
    }
}

void TFrmGerenciarNFSE::ImprimirClick() {
    const auto n = NumeroAtual();
    if (!n || !provedor_)
        return;
    // Imprime takes no note number: it works on what the provider holds, so the note has to be
    // loaded just before.
    nfse::CarregaNotaNFSe(c_, *provedor_, parametros_, *n);
    provedor_->Imprime();
}

void TFrmGerenciarNFSE::alterarClick() {
    const auto n = NumeroAtual();
    if (!n)
        return;
    try {
        // A missing provider is thrown so that it ends in the same message as a failed PDF; this
        // text is not shown.
        if (!provedor_)
            throw Failure(S("provedor"));
        nfse::GeraPdfNFSe(c_, *provedor_, parametros_, *n);
    } catch (const std::exception&) {
        return Alerta(S("Não Foi Possivel Gerar o PDF, verifique e tente novamente!"));
    }
    Aviso(S("PDF GErado Com Sucesso"));
}

void TFrmGerenciarNFSE::cancelarClick() {
    if (!Pergunta(S("Tem Certeza que deseja Cancelar Está Nota?")))
        return;
    const auto n = NumeroAtual();
    if (!n)
        return Alerta(S("Nenhuma Nota Fiscal Selecionada"));
    // The shop's city, when the environment supplies it, takes precedence over the one in the
    // parameters.
    const QString cidade = a_.codCidadeLoja ? a_.codCidadeLoja() : parametros_.codCidade;
    // The provider goes as a raw pointer that may be null, which is normal for the text-file
    // municipality. The success message below is also kept from that city.
    nfse::CancelaNFSe(c_, provedor_.get(), parametros_, *n, cidade);
    AtualizaLista();
    LinhaMudou();
    if (cidade.trimmed() != QLatin1String(nfse::kMunicipioArquivoTexto))
        Aviso(S("Nota Cancelada com Sucesso!"));
}

void TFrmGerenciarNFSE::EnviarEmailClick() {
    const auto n = NumeroAtual();
    if (!n || !provedor_)
        return;
    // The message is prepared before the question because it supplies the proposed recipient.
    // Giving up or leaving only blanks sends nothing.
    const nfse::TEmailNFSe e = nfse::PreparaEmailNFSe(c_, *provedor_, parametros_, *n);
    const auto destino = ui::askText({S("Enviar e-mail"), S("Destinatário"), e.destinatarioProposto}, this);
    if (!destino || destino->trimmed().isEmpty())
        return;
    if (!a_.enviaEmail)
        throw Failure(S("O envio de e-mail não está disponível."));
    a_.enviaEmail(destino->trimmed(), e.assunto, e.anexos);
}

void TFrmGerenciarNFSE::keyPressEvent(QKeyEvent* e) {
    // Enter moves the focus on like Tab; it arrives here only when the focused widget has not used
    // the key itself.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TFrmGerenciarNFSE::closeEvent(QCloseEvent* e) {
    // The editor works on this window's members: it is closed first, with its own question.
    if (editor_ && !editor_->close()) {
        // If the user keeps the editor open, this window must stay too, since the editor's
        // callbacks use its provider and parameters.
        e->ignore();
        return;
    }
    e->accept();
    QWidget::closeEvent(e);
}
