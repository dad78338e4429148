/*
 * Specialises the generic register window for the aliquotas table. A declaration describes the
 * table and its two fields, and the overridden clicks wrap the base behaviour with a check of the
 * code before saving and a guarded deletion. Aliq carries the code from the start of an edit to
 * the save, where the check compares the typed code against it.
 */
#include "fiscal/uFrmCadastroAliquotas.h"

#include "catalogue/GravacaoCadastro.h"
#include "fiscal/RegrasAliquotas.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;

TFrmCadastroAliquotas* FrmCadastroAliquotas = nullptr;

namespace {
DeclaracaoCadastro declaracaoRegistro() {
    DeclaracaoCadastro d;
    d.skin = DeclaracaoCadastro::Skin::ComAtualizacao;
    d.caption = QStringLiteral("Cadastro De Aliquotas");
    d.tabela = QStringLiteral("aliquotas");
    d.chave = QStringLiteral("aliquota");
    d.foco = QStringLiteral("aliquota");
    d.passoMascaras = false;
    d.campos = {
        {QStringLiteral("aliquota"), QStringLiteral("Aliquota"), CampoCadastro::Tipo::Texto, true, 2},
        {QStringLiteral("descricao"), QStringLiteral("Descrição"), CampoCadastro::Tipo::Texto, true, 30}};
    return d;
}
} // namespace

TFrmCadastroAliquotas::TFrmCadastroAliquotas(QWidget* parent, db::Connection* conexao)
    : TFrmCadastro(declaracaoRegistro(), parent, conexao) {
    setObjectName(QStringLiteral("FrmCadastroAliquotas"));
    cxButton1 = new QPushButton(QStringLiteral("Clique aqui para ver a lista de Aliquotas da Impressora"),
                                PaginaCadastro);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    // Stays disabled until FormCreate, called at the end of the constructor, sets it from bECF.
    cxButton1->setEnabled(false);
    PainelCampos()->addWidget(cxButton1, LinhasCampos(), 0);
    ui::connectGuarded(cxButton1, &QPushButton::clicked, this, &TFrmCadastroAliquotas::cxButton1Click);
    // At the top left corner of the main window's client area.
    move(0, 0);
    FormCreate();
}

TFrmCadastroAliquotas::~TFrmCadastroAliquotas() {
    ui::markClosing(this);
    if (FrmCadastroAliquotas == this)
        FrmCadastroAliquotas = nullptr;
}

void TFrmCadastroAliquotas::FormCreate() {
    cxButton1->setEnabled(bECF);
}

void TFrmCadastroAliquotas::guardaAliq() {
    Aliq = editor(QStringLiteral("aliquota"))->text().trimmed();
}

// The base prepares the editors first; reading them earlier would keep the code of the previous
// row.
void TFrmCadastroAliquotas::incluirClick() {
    TFrmCadastro::incluirClick();
    guardaAliq();
}

void TFrmCadastroAliquotas::alterarClick() {
    TFrmCadastro::alterarClick();
    // The base may decline to start the edit; Aliq then keeps its earlier value.
    if (editando())
        guardaAliq();
}

// Checks the code, then lets the base save. Changing "01" to "02" passes "02" as typed and "01" as
// held.
void TFrmCadastroAliquotas::salvarClick() {
    QLineEdit* aliquota = editor(QStringLiteral("aliquota"));
    const QString aviso = ChecaAliquota(conexao(), aliquota->text(), Aliq);
    if (!aviso.isEmpty()) {
        Alerta(aviso);
        aliquota->setFocus();
        return;
    }
    TFrmCadastro::salvarClick();
    // Still editing means the save did not finish, so Aliq must keep the old code for the next
    // attempt. Once the edit has ended, the saved code becomes the reference, "02" in the example.
    if (!editando())
        guardaAliq();
}

// True tells the caller that the error was dealt with here; false leaves any other database error
// to it.
bool TFrmCadastroAliquotas::ErroGravacao(const db::Error& erro) {
    // Another station posted the same code between the check and this post.
    if (!EhAliquotaDuplicada(erro))
        return false;
    Alerta(QStringLiteral("Aliquota Já Cadastrada !"));
    editor(QStringLiteral("aliquota"))->setFocus();
    return true;
}

void TFrmCadastroAliquotas::excluirClick() {
    const QVariant chave = registroAtual().value(QStringLiteral("aliquota"));
    // An invalid value means there is no current row to take a key from, so the question is not
    // even asked.
    if (!chave.isValid()) {
        Alerta(QStringLiteral("Nenhum Registro Selecionado Para Exclusão !"));
        return;
    }
    if (!Pergunta(QStringLiteral("Deseja Realmente Excluir Este Registro ?")))
        return;
    try {
        // Database errors, such as a row still referred to elsewhere, end in the message and leave
        // the list as it is. Other exceptions pass through.
        ExcluiRegistro(conexao(), declaracao().tabela, declaracao().chave, chave);
    } catch (const db::Error&) {
        Alerta(QStringLiteral("Não É Possível Excluir Este Registro !"));
        return;
    }
    // Reached after a successful deletion, when the removed row must leave the screen.
    RecarregaAposExclusao();
}

void TFrmCadastroAliquotas::cxButton1Click() {
    Aviso(TextoAliquotasImpressora());
}
