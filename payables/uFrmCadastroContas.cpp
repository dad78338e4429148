/*
 * Shows and edits the rows of table contas in a window built on the TFrmCadastro template. The
 * template makes the plain fields from a declaration of the columns, and TTitularConta makes the
 * bank list and the holder's controls. The constructor copies those pointers into the form's
 * fields, restricts two editors, lays out the grid and locks the controls. Later the overrides
 * pass lookups, shown values, locking and saving to titular_. Saving a new record also stamps the
 * day, and starting an alteration puts the focus back where it was.
 */
#include "payables/uFrmCadastroContas.h"

#include "parties/ControlesCadastro.h"
#include "platform/core/Clock.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace tulvar;

TFrmCadastroContas* FrmCadastroContas = nullptr;

namespace {
// Called while the base class is still being constructed, so it must not depend on the form.
DeclaracaoCadastro declaracaoRegistro() {
    DeclaracaoCadastro d;
    d.skin = DeclaracaoCadastro::Skin::ComAtualizacao;
    d.caption = QStringLiteral("Cadastro De Contas");
    d.tabela = QStringLiteral("contas");
    d.chave = QStringLiteral("codigo");
    d.foco = QStringLiteral("nome_conta");
    d.passoMascaras = false;
    using T = CampoCadastro::Tipo;
    const auto texto = [](const char* coluna, const char* rotulo, int tamanho) {
        return CampoCadastro(QString::fromLatin1(coluna), QString::fromUtf8(rotulo), T::Texto, true, tamanho);
    };
    const auto moeda = [](const char* coluna, const char* rotulo) {
        return CampoCadastro(QString::fromLatin1(coluna), QString::fromUtf8(rotulo), T::Moeda);
    };
    // The layout code finds controls by these column names, so a name such as saldo_incial must be
    // spelled the same here, in esquerda and in ordem.
    d.campos = {{QStringLiteral("codigo"), QStringLiteral("Código")},
                texto("n_conta", "Nº Conta", 15),
                texto("nome_conta", "Nome", 60),
                moeda("saldo_incial", "Saldo Inicial"),
                moeda("saldo_atual", "Saldo Atual"),
                moeda("limite", "Limite"),
                texto("digito_conta", "Digito Conta", 1),
                texto("numero_agencia", "Nº Agência", 10),
                texto("digito_agencia", "Digito Agência", 1),
                texto("codigo_cedente", "Cod. Cedente", 20),
                texto("codigo_convenio", "Cod. Convênio", 20),
                {QStringLiteral("codigo_estado"), QStringLiteral("Estado "), T::Lookup},
                {QStringLiteral("codigo_cidade"), QStringLiteral("Cidade "), T::Lookup},
                texto("mensagem_local_pagamento", "Mensagem para Local de Pagamento", 250),
                texto("nosso_numero_inicial", "Nosso Numero Inicial", 18)};
    return d;
}
} // namespace

TFrmCadastroContas::TFrmCadastroContas(QWidget* parent, db::Connection* conexao)
    : TFrmCadastro(declaracaoRegistro(), parent, conexao) {
    setObjectName(QStringLiteral("FrmCadastroContas"));
    // The account and its holder do not fit the template's window.
    setMinimumSize(813, 417);
    // Lifts any maximum set by the template, so the 900 by 640 below is only the opening size and
    // the user can enlarge the window.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(900, 640);
    // Everything from here to the end of the constructor relies on this object: the layout places
    // its widgets, and the final lock returns early without it.
    titular_ = new TTitularConta(*this, PaginaCadastro, QStringLiteral("nome_banco"));
    nome_banco = titular_->banco;
    pessoa = titular_->pessoa;
    pessoaFisica = titular_->pessoaFisica;
    pessoaJuridica = titular_->pessoaJuridica;
    lblcpf_cnpj = titular_->lblcpf_cnpj;
    cpf_cnpj = titular_->cpf_cnpj;
    codigo_estado = titular_->codigo_estado;
    codigo_cidade = titular_->codigo_cidade;
    // Kept by the bank entries' balance rule only.
    editor(QStringLiteral("saldo_atual"))->setEnabled(false);
    // Accepts digits only, or nothing at all: "0012" passes and "12a" is refused. The column is
    // declared as text, so leading zeros are not lost to a number conversion.
    editor(QStringLiteral("nosso_numero_inicial"))
        ->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    posicionaControles();
    ControlesLiberados(false);
}

// Two columns: the account and its balances on the left, the bank and the holder on the right.
void TFrmCadastroContas::posicionaControles() {
    QGridLayout* g = PainelCampos();
    const char* esquerda[] = {"codigo", "n_conta", "nome_conta", "saldo_incial", "saldo_atual", "limite"};
    // Two grid rows per field: codigo lands on row 0 and limite, with i = 5, on row 10.
    for (int i = 0; i < 6; ++i)
        PoeNaGrade(*g, RotuloDaColuna(*this, esquerda[i]), controle(QLatin1String(esquerda[i])), 2 * i, 0);
    auto* lblBanco = new QLabel(QStringLiteral("Banco"), PaginaCadastro);
    lblBanco->setBuddy(nome_banco);
    PoeNaGrade(*g, lblBanco, nome_banco, 0, 1);
    const char* direita[] = {"digito_conta", "numero_agencia", "digito_agencia", "codigo_cedente",
                             "codigo_convenio"};
    // The bank holds row 0 of this column, so the fields start at row 2. The last, with i = 4,
    // lands on row 10 beside limite, which leaves row 12 free for the holder in both columns.
    for (int i = 0; i < 5; ++i)
        PoeNaGrade(*g, RotuloDaColuna(*this, direita[i]), controle(QLatin1String(direita[i])), 2 + 2 * i, 1);
    g->addWidget(pessoa, 12, 0, 2, 1);
    PoeNaGrade(*g, lblcpf_cnpj, cpf_cnpj, 12, 1);
    PoeNaGrade(*g, RotuloDaColuna(*this, "codigo_estado"), codigo_estado, 14, 0);
    PoeNaGrade(*g, RotuloDaColuna(*this, "codigo_cidade"), codigo_cidade, 14, 1);
    auto* boleto = new QGroupBox(QStringLiteral("Informações Adicionais Boleto"), PaginaCadastro);
    auto* lb = new QVBoxLayout(boleto);
    for (const char* c : {"mensagem_local_pagamento", "nosso_numero_inicial"}) {
        QWidget* w = controle(QLatin1String(c));
        QLabel* l = RotuloDaColuna(*this, c);
        // Taken out of the grid first, because a widget can sit in one layout only; the box's
        // layout then makes the box its parent.
        g->removeWidget(l);
        g->removeWidget(w);
        lb->addWidget(l);
        lb->addWidget(w);
    }
    g->addWidget(boleto, 16, 0, 2, 2);
    // codigo and saldo_atual are left out of this chain; saldo_atual is disabled and could not
    // take the focus anyway.
    QWidget* ordem[] = {controle(QStringLiteral("n_conta")),
                        controle(QStringLiteral("nome_conta")),
                        controle(QStringLiteral("saldo_incial")),
                        controle(QStringLiteral("limite")),
                        nome_banco,
                        controle(QStringLiteral("digito_conta")),
                        controle(QStringLiteral("numero_agencia")),
                        controle(QStringLiteral("digito_agencia")),
                        controle(QStringLiteral("codigo_cedente")),
                        controle(QStringLiteral("codigo_convenio")),
                        pessoaFisica,
                        pessoaJuridica,
                        cpf_cnpj,
                        codigo_estado,
                        codigo_cidade,
                        controle(QStringLiteral("mensagem_local_pagamento")),
                        controle(QStringLiteral("nosso_numero_inicial"))};
    // Links each control to the one before it, hence the start at 1: the 17 entries give 16 links,
    // made from the front so that each builds on the last.
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
}

// Remembers the focused widget before the template acts. QPointer turns null by itself if that
// widget is deleted meanwhile.
void TFrmCadastroContas::alterarClick() {
    // The focus stays where it is.
    const QPointer<QWidget> foco = QApplication::focusWidget();
    TFrmCadastro::alterarClick();
    // foco is also null when nothing had the focus. The isAncestorOf test leaves out widgets of
    // other windows, so this one does not pull the focus to them.
    if (foco && isAncestorOf(foco))
        foco->setFocus();
}

// Reads through the template's connection, as the constructor's pointer is null by default.
void TFrmCadastroContas::AbreConsultas() {
    titular_->abreConsultas(conexao());
}

void TFrmCadastroContas::MostraRegistro(const Valores& v) {
    titular_->mostra(v);
}

void TFrmCadastroContas::ControlesLiberados(bool livre) {
    if (!titular_)
        return; // the template locks its controls before this register made its own
    titular_->libera(livre);
}

// Column data is not among the declared fields, so it is added here, and only when inserting; this
// method does not touch it when a record is altered.
QString TFrmCadastroContas::ChecaGravacao(Valores& v) {
    titular_->grava(v);
    // The day the account was registered.
    if (inserindo())
        v.insert(QStringLiteral("data"), Clock::today());
    return QString();
}
