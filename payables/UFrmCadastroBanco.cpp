/*
 * Shows and edits the rows of table banco in a window built on the TFrmCadastro template. A
 * declaration of the columns lets the template make the plain fields, while TTitularConta makes
 * the bank list and the person, document, state and city controls. The constructor copies those
 * pointers into the form's own fields, then lays out the grid and locks the controls. From then on
 * the overrides hand lookups, shown values, locking and saving to titular_, so both objects work
 * on the same widgets.
 */
#include "payables/UFrmCadastroBanco.h"

#include "parties/ControlesCadastro.h"
#include "platform/ui/Guard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace tulvar;

TFrmCadastroBanco* FrmCadastroBanco = nullptr;

namespace {
// Runs as an argument of the base constructor, when no member of the form exists yet, so it must
// stay independent of the form.
DeclaracaoCadastro declaracaoRegistro() {
    DeclaracaoCadastro d;
    d.skin = DeclaracaoCadastro::Skin::ComAtualizacao;
    d.caption = QStringLiteral("Cadastro De Banco");
    d.tabela = QStringLiteral("banco");
    d.chave = QStringLiteral("codigo");
    d.foco = QStringLiteral("numero_conta");
    // nome is not among the campos below: its combo box comes from TTitularConta.
    d.focoAlterar = QStringLiteral("nome");
    d.passoMascaras = false;
    using T = CampoCadastro::Tipo;
    // Labels go through fromUtf8 because they hold accented letters, as in "Nº Agência"; the
    // column names are plain ASCII, for which fromLatin1 is enough.
    const auto texto = [](const char* coluna, const char* rotulo, int tamanho) {
        return CampoCadastro(QString::fromLatin1(coluna), QString::fromUtf8(rotulo), T::Texto, true, tamanho);
    };
    d.campos = {{QStringLiteral("codigo"), QStringLiteral("Código")},
                texto("numero_conta", "Nº Conta", 15),
                texto("digito_conta", "Digito Conta", 1),
                texto("numero_agencia", "Nº Agência", 10),
                texto("digito_agencia", "Digito Agência", 1),
                texto("cedente", "Cedente", 100),
                texto("codigo_cedente", "Cod. Cedente", 20),
                texto("codigo_convenio", "Cod. Convênio", 20),
                {QStringLiteral("codigo_estado"), QStringLiteral("Estado "), T::Lookup},
                {QStringLiteral("codigo_cidade"), QStringLiteral("Cidade "), T::Lookup},
                texto("mensagem_local_pagamento", "Mensagem para Local de Pagamento", 250)};
    return d;
}
} // namespace

TFrmCadastroBanco::TFrmCadastroBanco(QWidget* parent, db::Connection* conexao)
    : TFrmCadastro(declaracaoRegistro(), parent, conexao) {
    setObjectName(QStringLiteral("FrmCadastroBanco"));
    // The bank's record does not fit the template's window: this one opens maximised.
    setMinimumSize(813, 417);
    // QWIDGETSIZE_MAX means no upper limit in Qt; a smaller maximum would keep the window from
    // filling the screen.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowState(Qt::WindowMaximized);

    // Has to come before posicionaControles, which places these widgets, and before
    // ControlesLiberados, which does nothing while titular_ is null.
    titular_ = new TTitularConta(*this, PaginaCadastro, QStringLiteral("nome"));
    nome = titular_->banco;
    pessoa = titular_->pessoa;
    pessoaFisica = titular_->pessoaFisica;
    pessoaJuridica = titular_->pessoaJuridica;
    lblcpf_cnpj = titular_->lblcpf_cnpj;
    cpf_cnpj = titular_->cpf_cnpj;
    codigo_estado = titular_->codigo_estado;
    codigo_cidade = titular_->codigo_cidade;
    posicionaControles();
    ControlesLiberados(false);
}

// Two columns: the bank and its numbers on the left, the beneficiary on the right.
void TFrmCadastroBanco::posicionaControles() {
    QGridLayout* g = PainelCampos();
    auto* lblNome = new QLabel(QStringLiteral("Banco"), PaginaCadastro);
    lblNome->setBuddy(nome);
    const char* esquerda[] = {"codigo", "numero_conta", "digito_conta", "numero_agencia", "digito_agencia"};
    PoeNaGrade(*g, RotuloDaColuna(*this, "codigo"), controle(QStringLiteral("codigo")), 0, 0);
    PoeNaGrade(*g, lblNome, nome, 2, 0);
    // Starts at 1 because codigo is already placed and the bank sits at row 2: i = 1 gives row 4
    // and i = 4 gives row 10.
    for (int i = 1; i < 5; ++i)
        PoeNaGrade(*g, RotuloDaColuna(*this, esquerda[i]), controle(QLatin1String(esquerda[i])), 2 + 2 * i,
                   0);
    const char* direita[] = {"cedente", "codigo_cedente", "codigo_convenio"};
    for (int i = 0; i < 3; ++i)
        PoeNaGrade(*g, RotuloDaColuna(*this, direita[i]), controle(QLatin1String(direita[i])), 2 * i, 1);
    g->addWidget(pessoa, 6, 1, 2, 1);
    PoeNaGrade(*g, lblcpf_cnpj, cpf_cnpj, 8, 1);
    PoeNaGrade(*g, RotuloDaColuna(*this, "codigo_estado"), codigo_estado, 10, 1);
    PoeNaGrade(*g, RotuloDaColuna(*this, "codigo_cidade"), codigo_cidade, 12, 1);
    auto* boleto = new QGroupBox(QStringLiteral("Informações Adicionais Boleto"), PaginaCadastro);
    auto* lb = new QVBoxLayout(boleto);
    QWidget* mensagem = controle(QStringLiteral("mensagem_local_pagamento"));
    QLabel* lblMensagem = RotuloDaColuna(*this, "mensagem_local_pagamento");
    // A widget belongs to one layout at a time, so the label and the field leave the grid before
    // the box takes them. removeWidget does not delete them.
    g->removeWidget(lblMensagem);
    g->removeWidget(mensagem);
    lb->addWidget(lblMensagem);
    lb->addWidget(mensagem);
    g->addWidget(boleto, 14, 0, 2, 2);
    // Each call puts its second widget right after its first, so the chain is built from its
    // start. The last two calls slip the bank in between codigo and numero_conta.
    setTabOrder(controle(QStringLiteral("codigo_convenio")), pessoaFisica);
    setTabOrder(pessoaFisica, pessoaJuridica);
    setTabOrder(pessoaJuridica, cpf_cnpj);
    setTabOrder(cpf_cnpj, codigo_estado);
    setTabOrder(codigo_estado, codigo_cidade);
    setTabOrder(codigo_cidade, mensagem);
    setTabOrder(controle(QStringLiteral("codigo")), nome);
    setTabOrder(nome, controle(QStringLiteral("numero_conta")));
}

// Uses the template's connection, since the pointer given to the constructor may be null.
void TFrmCadastroBanco::AbreConsultas() {
    titular_->abreConsultas(conexao());
}

void TFrmCadastroBanco::MostraRegistro(const Valores& v) {
    titular_->mostra(v);
}

void TFrmCadastroBanco::ControlesLiberados(bool livre) {
    if (!titular_)
        return; // the template locks its controls before this register made its own
    titular_->libera(livre);
}

// v refers to the caller's own values, so what titular_ writes into it reaches the caller without
// passing through the return value.
QString TFrmCadastroBanco::ChecaGravacao(Valores& v) {
    titular_->grava(v);
    return QString();
}
