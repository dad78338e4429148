// The record page's lookups (suppliers, tax rates, NCM, CEST, CFOP profiles) and the controls
// that follow others (subgroups, returnable containers, the popular pharmacy's prices).
#include "catalogue/PesquisasCadastroProduto.h"

#include "catalogue/uFrmCadastroProdutos.h"
#include "platform/ui/Guard.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>

#include <functional>

using namespace tulvar;

// The window is the QObject parent, so it deletes this object and janela_ stays valid for as long
// as the handlers can be called.
TPesquisasCadastroProduto::TPesquisasCadastroProduto(TFrmCadastroProdutos& janela)
    : QObject(&janela), janela_(janela) {}

// Call it once: a second call would connect each handler again and add a second button to each
// lookup field.
void TPesquisasCadastroProduto::liga() {
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so filling
    // in a record does not run the subgroup query through this connection.
    tulvar::ui::connectGuarded(janela_.lista(QStringLiteral("grupo")), &QComboBox::activated, this,
                               [this] { grupoPropertiesEditValueChanged(); });
    // Each radio button of the group is connected, because choosing either way must re-evaluate
    // the fields; the handler itself looks only at fp0.
    for (QRadioButton* r : janela_.campo(QStringLiteral("fp"))->findChildren<QRadioButton*>())
        tulvar::ui::connectGuarded(r, &QRadioButton::clicked, this, [this] { fpPropertiesChange(); });
    // Unlike clicked, toggled also fires when code sets the box, so the handler has to tell an
    // edit from a record being shown.
    tulvar::ui::connectGuarded(janela_.marca(QStringLiteral("vasilhame")), &QCheckBox::toggled, this,
                               [this] { vasilhamePropertiesEditValueChanged(); });
    // The lookup buttons beside the lookup controls.
    const struct {
        const char* controle;
        std::function<void()> acao;
    } botoes[] = {{"codigo_fornecedor", [this] { codigo_fornecedorPropertiesButtonClick(); }},
                  {"aliquota", [this] { aliquotaPropertiesButtonClick(); }},
                  {"NCM", [this] { NCMPropertiesButtonClick(); }},
                  {"CEST", [this] { CESTPropertiesButtonClick(); }},
                  {"codigo_perfil_fiscal",
                   [this] { codigo_perfilPropertiesButtonClick(QStringLiteral("codigo_perfil_fiscal")); }},
                  {"codigo_perfil_fiscal_sat", [this] {
                       codigo_perfilPropertiesButtonClick(QStringLiteral("codigo_perfil_fiscal_sat"));
                   }}};
    // Each name is used twice: to find the line edit and, with "Botao" added, to name its action.
    // NCM, for instance, gets an action called NCMBotao.
    for (const auto& b : botoes) {
        QLineEdit* e = janela_.texto(QString::fromLatin1(b.controle));
        QAction* a = e->addAction(janela_.style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                  QLineEdit::TrailingPosition);
        a->setObjectName(QString::fromLatin1(b.controle) + QStringLiteral("Botao"));
        a->setToolTip(QStringLiteral("Pesquisar"));
        tulvar::ui::connectGuarded(a, &QAction::triggered, this, b.acao);
    }
    // editingFinished comes on Enter and on loss of focus. Only the supplier, the tax rate and the
    // two profiles are checked against their tables here; NCM and CEST are left as typed.
    tulvar::ui::connectGuarded(janela_.texto(QStringLiteral("codigo_fornecedor")),
                               &QLineEdit::editingFinished, this, [this] { codigo_fornecedorExit(); });
    tulvar::ui::connectGuarded(janela_.texto(QStringLiteral("aliquota")), &QLineEdit::editingFinished, this,
                               [this] { aliquotaExit(); });
    tulvar::ui::connectGuarded(janela_.texto(QStringLiteral("codigo_perfil_fiscal")),
                               &QLineEdit::editingFinished, this,
                               [this] { codigo_perfilExit(QStringLiteral("codigo_perfil_fiscal")); });
    tulvar::ui::connectGuarded(janela_.texto(QStringLiteral("codigo_perfil_fiscal_sat")),
                               &QLineEdit::editingFinished, this,
                               [this] { codigo_perfilExit(QStringLiteral("codigo_perfil_fiscal_sat")); });
}

// Runs a prepared lookup on the window's connection and tells whether a row was chosen. The result
// starts as false and changes only when Execute returns, so a search cut short inside guarded
// reads as nothing chosen.
bool TFrmCadastroProdutos::executaLookup(TPesquisaDados& p) {
    p.setConnection(&conexao());
    p.JanelaPai = this;
    bool escolheu = false;
    tulvar::ui::guarded([&] { escolheu = p.Execute(); });
    return escolheu;
}

namespace {
// A lookup's settings as the record page's controls use them.
void Prepara(TPesquisaDados& p, const QString& titulo, const QString& tabela, const QString& chave,
             const QString& coluna, const QStringList& select, const QStringList& descricoes,
             TPesquisaDadosTipoPesquisa tipo) {
    p.TituloPesquisa = titulo;
    p.TabelaPesquisa.Nome = tabela;
    p.TabelaPesquisa.ChavePrimaria = chave;
    p.TabelaPesquisa.ColunaPesquisa = coluna;
    p.TabelaPesquisa.SelectColunas = select;
    // A condition that holds for each row, so the lookup starts from the whole table.
    p.TabelaPesquisa.FiltrarPesquisa = {QStringLiteral("1 = 1")};
    p.GridPesquisa.DescricaoColunas = descricoes;
    // The column count is taken from the headings, so the two cannot disagree; a caller only has
    // to keep the headings in the order of its select.
    p.GridPesquisa.NumeroColunas = int(descricoes.size());
    p.TipoPesquisa = tipo;
}
} // namespace

// Fills codigo and nome only when a supplier is chosen; after a cancelled search both keep what
// the caller had in them.
bool TFrmCadastroProdutos::PesquisaFornecedor(QString& codigo, QString& nome) {
    TPesquisaDados PesquisaDados2(this);
    Prepara(PesquisaDados2, QStringLiteral("Pesquisa De Fornecedores"), QStringLiteral("fornecedores"),
            QStringLiteral("codigo"), QStringLiteral("nome"), {QStringLiteral("nome, codigo")},
            {QStringLiteral("Nome"), QStringLiteral("Código")}, pdSimples);
    if (!executaLookup(PesquisaDados2))
        return false;
    codigo = PesquisaDados2.ResultadoPesquisa().FieldText(QStringLiteral("codigo"));
    nome = PesquisaDados2.ResultadoPesquisa().FieldText(QStringLiteral("nome"));
    return true;
}

void TPesquisasCadastroProduto::codigo_fornecedorPropertiesButtonClick() {
    // Save is enabled only while a row is being edited, so the button does nothing on a record
    // that is just being viewed.
    if (!janela_.salvar->isEnabled())
        return;
    QString codigo, nome;
    if (!janela_.PesquisaFornecedor(codigo, nome))
        return;
    janela_.texto(QStringLiteral("codigo_fornecedor"))->setText(codigo);
    janela_.texto(QStringLiteral("nome_fornecedor"))->setText(nome);
    // The code came from the table itself, so with the flag down codigo_fornecedorExit does not
    // look it up again.
    janela_.texto(QStringLiteral("codigo_fornecedor"))->setModified(false);
}

// Checks a code typed by hand and shows the supplier's name beside it. An empty code is accepted
// and clears the name, an unknown one empties both fields and brings the focus back.
void TPesquisasCadastroProduto::codigo_fornecedorExit() {
    QLineEdit* cod = janela_.texto(QStringLiteral("codigo_fornecedor"));
    if (!janela_.salvar->isEnabled() || !cod->isModified())
        return;
    // Lowered before the query, so a second editingFinished for the same code, such as Enter
    // followed by loss of focus, does not repeat it.
    cod->setModified(false);
    QLineEdit* nome = janela_.texto(QStringLiteral("nome_fornecedor"));
    if (cod->text().trimmed().isEmpty()) {
        nome->clear();
        cod->clear();
        return;
    }
    // The trimmed text is bound as a number: " 15 " looks for code 15, while text that is not a
    // number becomes 0 and is looked up as such.
    const db::Result r =
        janela_.Conexao().exec(QStringLiteral("select nome from fornecedores where codigo = :nCod"),
                               {{QStringLiteral("nCod"), cod->text().trimmed().toLongLong()}});
    if (!r.isEmpty()) {
        nome->setText(r.text(0, 0));
        return;
    }
    // Both fields are emptied before the message, so no name of an earlier supplier stays next to
    // a rejected code.
    cod->clear();
    nome->clear();
    Alerta(QStringLiteral("Código Não Encontrado !"));
    cod->setFocus();
}

void TPesquisasCadastroProduto::aliquotaPropertiesButtonClick() {
    if (!janela_.salvar->isEnabled())
        return;
    TPesquisaDados PesquisaDados1(&janela_);
    Prepara(PesquisaDados1, QStringLiteral("Pesquisa De Aliquotas"), QStringLiteral("aliquotas"),
            QStringLiteral("aliquota"), QStringLiteral("aliquota"), {QStringLiteral("*")},
            {QStringLiteral("Aliquota"), QStringLiteral("Descrição")}, pdSimples);
    // Widths for the two headings, in the same order.
    PesquisaDados1.GridPesquisa.TamanhoColunas = {QStringLiteral("55"), QStringLiteral("240")};
    if (!janela_.ExecutaPesquisa(PesquisaDados1))
        return;
    janela_.texto(QStringLiteral("aliquota"))
        ->setText(PesquisaDados1.ResultadoPesquisa().FieldText(QStringLiteral("aliquota")));
    // The flag is down before the focus moves on, so the editingFinished raised by leaving the
    // field passes through aliquotaExit without a query.
    janela_.texto(QStringLiteral("aliquota"))->setModified(false);
    janela_.lista(QStringLiteral("classifica_origem"))->setFocus();
}

// Accepts a typed rate only if it exists in aliquotas. It follows the same steps as the supplier's
// check, but there is no second field to fill, so a match simply leaves the text alone.
void TPesquisasCadastroProduto::aliquotaExit() {
    QLineEdit* aliq = janela_.texto(QStringLiteral("aliquota"));
    if (!janela_.salvar->isEnabled() || !aliq->isModified())
        return;
    aliq->setModified(false);
    if (aliq->text().trimmed().isEmpty()) {
        aliq->clear();
        return;
    }
    // The rate is bound as text, with no conversion to a number as the supplier's code has; the
    // query matters only for whether it returns a row.
    if (!janela_.Conexao()
             .exec(QStringLiteral("select aliquota from aliquotas where aliquota = :nAliq"),
                   {{QStringLiteral("nAliq"), aliq->text()}})
             .isEmpty())
        return;
    aliq->clear();
    Alerta(QStringLiteral("Aliquota Não Encontrada !"));
    aliq->setFocus();
}

void TPesquisasCadastroProduto::NCMPropertiesButtonClick() {
    TPesquisaDados PesquisaNCM(&janela_);
    Prepara(PesquisaNCM, QStringLiteral("Pesquisa De Produtos"), QStringLiteral("ncm"), QStringLiteral("ncm"),
            QStringLiteral("descricao"), {QStringLiteral("ncm,descricao")},
            {QStringLiteral("Código"), QStringLiteral("Nome")}, pdSimples);
    // A row being browsed takes no value; the lookup only shows the table then.
    if (!janela_.ExecutaPesquisa(PesquisaNCM) || !janela_.editando())
        return;
    janela_.texto(QStringLiteral("NCM"))
        ->setText(PesquisaNCM.ResultadoPesquisa().FieldText(QStringLiteral("ncm")));
    // Moves on to the next field to fill in, as the CEST lookup then does towards the fiscal
    // profile.
    janela_.texto(QStringLiteral("CEST"))->setFocus();
}

void TPesquisasCadastroProduto::CESTPropertiesButtonClick() {
    TPesquisaDados PesquisaCEST(&janela_);
    Prepara(PesquisaCEST, QStringLiteral("Pesquisa De CEST"), QStringLiteral("TAB_CEST"),
            QStringLiteral("CEST"), QStringLiteral("descricao"), {QStringLiteral("CEST, ncm,descricao")},
            {QStringLiteral("CEST"), QStringLiteral("NCM"), QStringLiteral("DESCRIÇÃO")}, pdAvancada);
    // The search runs first and the edit state is tested after it, so the table can be consulted
    // while browsing and the choice is then dropped.
    if (!janela_.ExecutaPesquisa(PesquisaCEST) || !janela_.editando())
        return;
    janela_.texto(QStringLiteral("CEST"))
        ->setText(PesquisaCEST.ResultadoPesquisa().FieldText(QStringLiteral("cest")));
    janela_.texto(QStringLiteral("codigo_perfil_fiscal"))->setFocus();
}

// Serves both profile fields; controle names the line edit that receives the code, and both search
// the same configuracao_cfop table.
void TPesquisasCadastroProduto::codigo_perfilPropertiesButtonClick(const QString& controle) {
    TPesquisaDados PesquisaCfop(&janela_);
    Prepara(PesquisaCfop, QStringLiteral("Pesquisa De Configuração CFOP"),
            QStringLiteral("configuracao_cfop"), QStringLiteral("codigo"), QStringLiteral("descricao_cfop"),
            {QStringLiteral("codigo, descricao_cfop")},
            {QStringLiteral("Código"), QStringLiteral("Descrição")}, pdAvancada);
    if (!janela_.ExecutaPesquisa(PesquisaCfop) || !janela_.editando())
        return;
    janela_.texto(controle)->setText(PesquisaCfop.ResultadoPesquisa().FieldText(QStringLiteral("codigo")));
    // A code picked from the table needs no check, so codigo_perfilExit is made to skip it.
    janela_.texto(controle)->setModified(false);
}

void TPesquisasCadastroProduto::codigo_perfilExit(const QString& controle) {
    QLineEdit* e = janela_.texto(controle);
    // An empty profile is valid and ends here with no query and no message.
    if (!janela_.salvar->isEnabled() || !e->isModified() || e->text().trimmed().isEmpty())
        return;
    e->setModified(false);
    // Only the existence of the code matters: no description is shown, so a match leaves the field
    // as typed.
    if (!janela_.Conexao()
             .exec(QStringLiteral("select * from configuracao_cfop where codigo = :nCod"),
                   {{QStringLiteral("nCod"), e->text().trimmed().toLongLong()}})
             .isEmpty())
        return;
    e->clear();
    Alerta(QStringLiteral("Código Não Encontrado !"));
    e->setFocus();
}

// Refills the subgroups for the chosen group and keeps the current subgroup if the new group has
// it too. With no group chosen the old list stays as it is.
void TPesquisasCadastroProduto::grupoPropertiesEditValueChanged() {
    QComboBox* grupo = janela_.lista(QStringLiteral("grupo"));
    if (grupo->currentText().isEmpty())
        return;
    QComboBox* sub = janela_.lista(QStringLiteral("subgrupo"));
    // Read before the list is cleared, since clearing loses the selection.
    const QString atual = sub->currentIndex() >= 0 ? sub->currentData().toString() : QString();
    // Keeps the clearing, the refilling and the final selection from reaching handlers of the
    // subgroup list as if they were choices.
    QSignalBlocker b(sub);
    sub->clear();
    const db::Result r =
        janela_.Conexao().exec(QStringLiteral("select *from subgrupo where codigo_grupo = :cGRUPO"),
                               {{QStringLiteral("cGRUPO"), grupo->currentData().toLongLong()}});
    for (int i = 0; i < r.rows(); ++i)
        sub->addItem(r.text(i, QStringLiteral("nome")), r.text(i, QStringLiteral("codigo")));
    // Codes are stored and compared as text. If "7" was selected and the new list has "7", it is
    // selected again; if not, findData gives -1 and no subgroup is left chosen.
    sub->setCurrentIndex(atual.isEmpty() ? -1 : sub->findData(atual));
}

void TPesquisasCadastroProduto::vasilhamePropertiesEditValueChanged() {
    // Ticks set while Save is disabled or another page is in front are ignored, so showing a
    // record does not clear its container type through this handler.
    if (!janela_.salvar->isEnabled() || janela_.cxPageControl2->currentWidget() != janela_.PaginaComplemento)
        return;
    QComboBox* tipo = janela_.lista(QStringLiteral("codigo_vasilhame"));
    const bool marcado = janela_.marca(QStringLiteral("vasilhame"))->isChecked();
    tipo->setEnabled(marcado);
    // Unticking also drops the type, so a product not marked as returnable keeps no container
    // choice behind a disabled list.
    if (!marcado)
        tipo->setCurrentIndex(-1);
}

// Enables the two fields when fp0 is checked and disables them otherwise. Their contents are not
// cleared, so switching back brings the earlier values into use again.
void TPesquisasCadastroProduto::fpPropertiesChange() {
    const bool sim = janela_.findChild<QRadioButton*>(QStringLiteral("fp0"))->isChecked();
    janela_.texto(QStringLiteral("preco_farmaciapopular"))->setEnabled(sim);
    janela_.texto(QStringLiteral("qtd_fracionada"))->setEnabled(sim);
}
