/*
 * Asks the authority for the state of one note and hooks that dialog into the manager's actions.
 * TJanelaConsultaSefaz supplies the window; the overrides here show the stored number and key and
 * then run the query. InstalaConsultaNFe() registers the action, which opens the dialog and
 * refreshes the manager's list if the note was updated.
 */
#include "nfe/uFrmConsultaNFe.h"

#include "nfe/ConexaoNFe.h"
#include "platform/core/Failure.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/users/UserControl.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

TFrmConsultaNFe* FrmConsultaNFe = nullptr;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

TFrmConsultaNFe::TFrmConsultaNFe(tulvar::db::Connection& c, qint64 numero, int loja,
                                 nfe::TEntradaTransmissaoNFe e, QWidget* parent)
    : TJanelaConsultaSefaz(S("NFe"), S("Situação da NFe na SEFAZ"), S("SITUAÇÃO DA NOTA Nº"),
                           S("EVENTOS REGISTRADOS PARA ESTA NOTA"), parent),
      c_(c), numero_(numero), loja_(loja), e_(std::move(e)) {
    setObjectName(S("FrmConsultaNFe"));
    FrmConsultaNFe = this;
}

TFrmConsultaNFe::~TFrmConsultaNFe() {
    if (FrmConsultaNFe == this)
        FrmConsultaNFe = nullptr;
}

void TFrmConsultaNFe::MostraDocumento() {
    const nfe::TConsultaNFe antes = nfe::NotaConsultaNFe(c_, numero_, loja_);
    lblNumero->setText(QString::number(antes.numero));
    lblChave->setText(antes.chave);
}

void TFrmConsultaNFe::Consulta() {
    // Its destructor sets consultada_ on every exit from Consulta(), including the early return
    // and a rethrown exception.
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
            // This case is recognised by the opening words of the message, so rewording it where
            // it is thrown would send it to the rethrow below.
            Alerta(f.message());
            return;
        }
        throw;
    }
    MostraResposta(x.chave, x.status, x.mensagem, x.protocolo, x.dhRecbto);
    if (x.atualizada) {
        atualizada_ = true;
        Alerta(S("Dados Atualizados na NFe!"));
    }
}

namespace nfe {

void InstalaConsultaNFe(TEntradaConsultaNFe entrada) {
    // An empty function is replaced by a default that needs the main window open, as both the
    // client and the user name come from FrmMenu.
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
        // The result is copied out while the dialog exists; the inner block then ends the dialog
        // before the list is read again.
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
