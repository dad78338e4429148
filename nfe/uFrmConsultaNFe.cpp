#include "nfe/uFrmConsultaNFe.h"

#include "nfe/ConexaoNFe.h"
#include "platform/core/Failure.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/users/UserControl.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TFrmConsultaNFe* FrmConsultaNFe = nullptr;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}

QLabel* Campo(QWidget* pai, const char* nome) {
    auto* l = new QLabel(pai);
    l->setObjectName(S(nome));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
} // namespace

TFrmConsultaNFe::TFrmConsultaNFe(tulvar::db::Connection& c, qint64 numero, int loja,
                                 nfe::TEntradaTransmissaoNFe e, QWidget* parent)
    : QDialog(parent), c_(c), numero_(numero), loja_(loja), e_(std::move(e)) {
    setObjectName(S("FrmConsultaNFe"));
    setWindowTitle(S("Consulta Situação da NFe na SEFAZ"));
    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(S("Situação da NFe na SEFAZ"), this);
    auto* f = new QFormLayout(grupo);
    lblNumero = Campo(grupo, "lblNumero");
    lblStatus = Campo(grupo, "lblStatus");
    lblStatus->setStyleSheet(S("color: red;"));
    lblDtRecebto = Campo(grupo, "lblDtRecebto");
    lblChave = Campo(grupo, "lblChave");
    lblProtocolo = Campo(grupo, "lblProtocolo");
    lblMensagem = Campo(grupo, "lblMensagem");
    lblMensagem->setWordWrap(true);
    f->addRow(S("SITUAÇÃO DA NOTA Nº"), lblNumero);
    f->addRow(S("STATUS"), lblStatus);
    f->addRow(S("DT RECEBTO"), lblDtRecebto);
    f->addRow(S("CHAVE NFe"), lblChave);
    f->addRow(S("PROTOCOLO"), lblProtocolo);
    f->addRow(S("MENSAGEM"), lblMensagem);
    f->addRow(new QLabel(S("EVENTOS REGISTRADOS PARA ESTA NOTA"), grupo));
    mEventos = new QPlainTextEdit(grupo);
    mEventos->setObjectName(S("mEventos"));
    mEventos->setReadOnly(true);
    mEventos->setMaximumHeight(90);
    f->addRow(mEventos);
    raiz->addWidget(grupo);
    btnSair = new QPushButton(S("Sair"), this);
    btnSair->setObjectName(S("btnSair"));
    btnSair->setAutoDefault(true);
    raiz->addWidget(btnSair, 0, Qt::AlignRight);
    tulvar::ui::connectGuarded(btnSair, &QPushButton::clicked, this, [this] { reject(); });
    resize(620, 360);
    FrmConsultaNFe = this;
}

TFrmConsultaNFe::~TFrmConsultaNFe() {
    if (FrmConsultaNFe == this)
        FrmConsultaNFe = nullptr;
}

void TFrmConsultaNFe::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (mostrada_)
        return;
    mostrada_ = true;
    // The note's number and key are on the screen while the query runs.
    const nfe::TConsultaNFe antes = nfe::NotaConsultaNFe(c_, numero_, loja_);
    lblNumero->setText(QString::number(antes.numero));
    lblChave->setText(antes.chave);
    QTimer::singleShot(0, this, [this] { tulvar::ui::guarded(this, [this] { FormShow(); }); });
}

void TFrmConsultaNFe::FormShow() {
    struct Fim {
        bool& f;
        ~Fim() { f = true; }
    } fim{consultada_};
    nfe::TConsultaNFe x;
    try {
        x = nfe::ConsultaNFe(c_, numero_, loja_, e_);
    } catch (const tulvar::Failure& f) {
        // Without the document the fields stay empty; the key shown is the stored one.
        if (f.message().startsWith(S("Arquivo XML não encontrado"))) {
            Alerta(f.message());
            return;
        }
        throw;
    }
    lblChave->setText(x.chave);
    lblStatus->setText(x.status);
    lblMensagem->setText(x.mensagem);
    lblProtocolo->setText(x.protocolo);
    lblDtRecebto->setText(x.dhRecbto.isValid() ? x.dhRecbto.toString(S("dd/MM/yyyy HH:mm:ss")) : QString());
    if (x.atualizada) {
        atualizada_ = true;
        Alerta(S("Dados Atualizados na NFe!"));
    }
}

void TFrmConsultaNFe::keyPressEvent(QKeyEvent* e) {
    tulvar::ui::guarded(this, [&] {
        if (e->key() == Qt::Key_Escape) {
            reject();
            return;
        }
        if (!tulvar::ui::enterMovesOn(this, e))
            QDialog::keyPressEvent(e);
    });
}

namespace nfe {

void InstalaConsultaNFe(TEntradaConsultaNFe entrada) {
    if (!entrada)
        entrada = [](TContextoGerenciadorNFe& ctx) {
            if (!FrmMenu)
                throw tulvar::Failure(S("A janela principal não está aberta."));
            TEntradaTransmissaoNFe e;
            e.estacao = ctx.estacao;
            e.cliente = tulvar::nfe::ClienteNFe55DoMes(*FrmMenu);
            e.usuario = FrmMenu->UserControl().NomeUsuarioAtual();
            return e;
        };
    AcoesGerenciadorNFe().consultaSefaz = [entrada](TContextoGerenciadorNFe& ctx,
                                                    const TNotaGerenciada& nota) {
        bool atualizada = false;
        {
            tulvar::ui::Modal<TFrmConsultaNFe> d(*ctx.conexao, nota.numero, nota.loja, entrada(ctx),
                                                 ctx.janela);
            d.exec();
            atualizada = d && d->atualizada();
        }
        if (atualizada && ctx.atualizaLista)
            ctx.atualizaLista();
    };
}

} // namespace nfe
