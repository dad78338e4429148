/*
 * Edits the tax profiles kept in the configuracao_cfop table, on top of the generic record form,
 * which gets the table and its fields from a declaration. The constructor rebuilds the page
 * layout, fills the five tax-code lists and then connects the signals. Choosing an ICMS code
 * empties the ISSQN list and the reverse, and two flags remember which list was emptied, so that
 * the save hook can clear its description column. A third flag tells a typed CFOP from one set by
 * code, so that leaving the field looks up just what was typed. All three flags belong to one edit
 * and are reset whenever an edit starts or is abandoned.
 */
#include "nfe/UFrmConfiguracaoCFOP.h"

#include "nfe/ListasPerfilFiscal.h"
#include "parties/ControlesCadastro.h"
#include "platform/ui/Guard.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

using namespace tulvar;

TFrmConfiguracaoCFOP* FrmConfiguracaoCFOP = nullptr;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// A choice list of the profile: the column of the chosen entry, the column of its code, how many
// leading characters the code takes, and the name its refusal gives.
struct ListaPerfil {
    const char* descricao;
    const char* cst;
    int tamanho;
    const char* nome;
};
// The length does double duty: CodigoDaEntrada cuts the code by it, and ChecaGravacao takes the
// lists of length 3 as the required ones. ISSQN, with length 1, is therefore optional, and
// changing a length here also changes what a save demands.
constexpr ListaPerfil kListas[] = {{"descricao_icms", "cst_icms", 3, "ICMS"},
                                   {"descricao_ipi", "cst_ipi", 3, "IPI"},
                                   {"descricao_pis", "cst_pis", 3, "PIS"},
                                   {"descricao_cofins", "cst_cofins", 3, "COFINS"},
                                   {"descricao_issqn", "cst_issqn", 1, "ISSQN"}};

// The fields an ICMS profile uses and an ISSQN one does not.
const QStringList& camposIcms() {
    static const QStringList l = {S("icms"), S("reducao"), S("icms_subst"), S("porc_subst"), S("p_credsn")};
    return l;
}

// These start at "0,00" in a new profile and are written back by ChecaGravacao when disabled. A
// new rate column belongs here as well as in the declaration and in kPosicoes. The names must
// match the declared ones, capitals included, because editor() is asked for them as written.
const QStringList& camposTaxa() {
    static const QStringList l = {S("MVA_ajustado"), S("icms"),     S("reducao"),      S("icms_subst"),
                                  S("porc_subst"),   S("p_credsn"), S("ipi"),          S("pis"),
                                  S("cofins"),       S("issqn"),    S("reducao_issqn")};
    return l;
}

// The names given here are the keys by which the rest of the form finds its controls through
// editor(), lookup() and controle(), so a renamed column must also be changed in kListas,
// kPosicoes and the lists of rates.
DeclaracaoCadastro declaracaoPerfil() {
    using T = CampoCadastro::Tipo;
    DeclaracaoCadastro d;
    d.caption = S("Configuração de CFOP");
    d.tabela = S("configuracao_cfop");
    d.colunaRegistro = S("cfop");
    d.foco = S("cfop");
    d.skin = DeclaracaoCadastro::Skin::SemAtualizacao;
    d.campos = {{S("codigo"), S("Código")},
                {S("cfop"), S("CFOP"), T::Texto, false, 8},
                {S("Descricao_CFOP"), S("Descrição CFOP"), T::Texto, false, 200},
                {S("descricao_icms"), S("CST ICMS"), T::Lookup},
                {S("descricao_ipi"), S("CST IPI"), T::Lookup},
                {S("descricao_pis"), S("CST PIS "), T::Lookup},
                {S("descricao_cofins"), S("CST COFINS "), T::Lookup},
                {S("descricao_issqn"), S("CST ISSQN"), T::Lookup},
                {S("cenq_ipi"), S("Cód. Enq. do IPI"), T::Texto, false, 3},
                {S("MVA_ajustado"), S("MVA Ajustado"), T::Moeda},
                {S("icms"), S("% ICMS"), T::Moeda},
                {S("reducao"), S("Redução ICMS"), T::Moeda},
                {S("icms_subst"), S("Redução ICMS Substituição"), T::Moeda},
                {S("porc_subst"), S("Substituição Tributária"), T::Moeda},
                {S("p_credsn"), S(" % Créd. Simples Nacional"), T::Moeda},
                {S("ipi"), S("% IPI"), T::Moeda},
                {S("pis"), S("% PIS"), T::Moeda},
                {S("cofins"), S("% COFINS"), T::Moeda},
                {S("issqn"), S("% ISSQN"), T::Moeda},
                {S("reducao_issqn"), S("Redução ISSQN"), T::Moeda}};
    return d;
}

// Where each field goes on the record page: grid row pair, column and columns spanned.
struct Posicao {
    const char* coluna;
    int linha, col, largura;
};
// Holds the same twenty columns as the declaration. montaCampos moves just what is listed here, so
// a declared field left out would stay in the base form's own grid, outside this layout.
constexpr Posicao kPosicoes[] = {{"codigo", 0, 0, 1},
                                 {"cfop", 0, 1, 1},
                                 {"Descricao_CFOP", 0, 2, 2},
                                 {"descricao_icms", 1, 0, 2},
                                 {"descricao_ipi", 1, 2, 2},
                                 {"descricao_pis", 2, 0, 2},
                                 {"descricao_cofins", 2, 2, 2},
                                 {"descricao_issqn", 3, 0, 2},
                                 {"cenq_ipi", 3, 2, 1},
                                 {"MVA_ajustado", 3, 3, 1},
                                 {"icms", 4, 0, 1},
                                 {"reducao", 4, 1, 1},
                                 {"icms_subst", 4, 2, 1},
                                 {"porc_subst", 4, 3, 1},
                                 {"p_credsn", 5, 0, 1},
                                 {"ipi", 5, 1, 1},
                                 {"pis", 5, 2, 1},
                                 {"cofins", 5, 3, 1},
                                 {"issqn", 6, 0, 1},
                                 {"reducao_issqn", 6, 1, 1}};
} // namespace

// montaCampos has to run before the connections, because it is what sets CFOP, the buttons and the
// list pointers that they use.
TFrmConfiguracaoCFOP::TFrmConfiguracaoCFOP(QWidget* parent, db::Connection* conexao)
    : TFrmCadastro(declaracaoPerfil(), parent, conexao) {
    setObjectName(S("FrmConfiguracaoCFOP"));
    montaCampos();
    ui::connectGuarded(CFOPBotao, &QToolButton::clicked, this,
                       &TFrmConfiguracaoCFOP::CFOPPropertiesButtonClick);
    // textEdited comes from the user's typing and not from setText, so codes filled in by the
    // search or by a shown record do not raise the mark.
    ui::connectGuarded(CFOP, &QLineEdit::textEdited, this, [this] { cfopDigitado_ = true; });
    ui::connectGuarded(CFOP, &QLineEdit::editingFinished, this,
                       &TFrmConfiguracaoCFOP::CFOPPropertiesEditValueChanged);
    ui::connectGuarded(cEnqIPIBotao, &QToolButton::clicked, this,
                       &TFrmConfiguracaoCFOP::cEnqIPIPropertiesButtonClick);
    // activated is emitted for a choice made by the user, not for setCurrentIndex. That lets each
    // of the two handlers empty the other's list without setting the other handler off.
    ui::connectGuarded(CST_ICMS, &QComboBox::activated, this,
                       &TFrmConfiguracaoCFOP::CST_ICMSPropertiesChange);
    ui::connectGuarded(CST_ISSQN, &QComboBox::activated, this,
                       &TFrmConfiguracaoCFOP::CST_ISSQNPropertiesChange);
}

// Takes the label and control of each field out of the base form's grid and puts them in a new
// one, then picks up the controls this form works with and fills the lists.
void TFrmConfiguracaoCFOP::montaCampos() {
    QGridLayout* origem = PainelCampos();
    auto* g = new QGridLayout;
    g->setVerticalSpacing(1);
    for (const Posicao& p : kPosicoes) {
        const QString c = S(p.coluna);
        QWidget* w = controle(c);
        QLabel* r = PaginaCadastro->findChild<QLabel*>(QStringLiteral("lbl") + c);
        origem->removeWidget(r);
        origem->removeWidget(w);
        // Each row of kPosicoes takes two grid rows, the label above its control: descricao_pis,
        // in row 2, has its label in grid row 4 and its list in row 5.
        g->addWidget(r, p.linha * 2, p.col, 1, p.largura);
        g->addWidget(w, p.linha * 2 + 1, p.col, 1, p.largura);
        w->setMinimumWidth(p.largura > 1 ? 370 : 150);
        w->setMaximumWidth(p.largura > 1 ? 390 : 185);
    }
    origem->addLayout(g, 0, 0, 1, 3);
    origem->setRowStretch(0, 0);

    CFOP = editor(S("cfop"));
    // Digits alone get through, so the conversion to a number in the lookup needs no check of its
    // own; an empty field is accepted here and skipped there.
    CFOP->setValidator(new QRegularExpressionValidator(QRegularExpression(S("[0-9]*")), CFOP));
    CFOPBotao = BotaoDaCaixa(g, CFOP, S("CFOPBotao"));
    CFOPBotao->setToolTip(S("Pesquisar CFOP"));
    cEnqIPI = editor(S("cenq_ipi"));
    cEnqIPIBotao = BotaoDaCaixa(g, cEnqIPI, S("cEnqIPIBotao"));
    cEnqIPIBotao->setToolTip(S("Pesquisar Enquadramento do IPI"));

    const auto enche = [this](const char* coluna, const QStringList& entradas) {
        QComboBox* cb = lookup(S(coluna));
        cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cb->setMinimumContentsLength(20);
        // The item's data is the entry as the column keeps it: in upper case, in the
        // connection's character set (a dash outside it is stored as "-").
        for (const QString& e : entradas)
            cb->addItem(e, QString::fromLatin1(db::toLatin1(DescricaoDaEntrada(e))));
        // Qt makes the first item added to an empty list the current one. Without this the form
        // would begin with a code nobody chose, and ChecaGravacao would save it.
        cb->setCurrentIndex(-1);
        return cb;
    };
    CST_ICMS = enche("descricao_icms", ListaCstIcms());
    CST_IPI = enche("descricao_ipi", ListaCstIpi());
    CST_PIS = enche("descricao_pis", ListaCstPisCofins());
    CST_COFINS = enche("descricao_cofins", ListaCstPisCofins());
    CST_ISSQN = enche("descricao_issqn", ListaCstIssqn());
}

// The flags are cleared before the base form opens the new record, and the zeros are put in after
// it. The zeros are set with setText, so they do not count as typing.
void TFrmConfiguracaoCFOP::incluirClick() {
    icmsLimpo_ = issqnLimpo_ = cfopDigitado_ = false;
    TFrmCadastro::incluirClick();
    // A new profile's rates start at zero, as the columns' defaults do.
    for (const QString& c : camposTaxa())
        editor(c)->setText(S("0,00"));
    CFOP->setFocus();
}

// A flag left over from an earlier edit would make ChecaGravacao empty the description of a list
// that is merely blank in this one.
void TFrmConfiguracaoCFOP::alterarClick() {
    icmsLimpo_ = issqnLimpo_ = cfopDigitado_ = false;
    TFrmCadastro::alterarClick();
}

void TFrmConfiguracaoCFOP::abandonarClick() {
    icmsLimpo_ = issqnLimpo_ = cfopDigitado_ = false;
    TFrmCadastro::abandonarClick();
}

// Fills the code and its description from the row picked in the search window. Outside an edit, or
// when the search returns false, the fields stay as they are.
void TFrmConfiguracaoCFOP::CFOPPropertiesButtonClick() {
    if (!editando())
        return;
    TPesquisaDados p(this);
    p.GridPesquisa.NumeroColunas = 0; // every column
    if (!PesquisaCadastro(p, this, conexao(), S("Pesquisa de CFOP"), S("cfop"), S("cfop"), S("descricao"),
                          S("*")))
        return;
    CFOP->setText(p.ResultadoPesquisa().FieldText(S("cfop")));
    mostraDescricaoCfop(p.ResultadoPesquisa().FieldText(S("descricao")));
    // Must come before the focus moves: leaving the field fires editingFinished, and a mark still
    // set from earlier typing would look the code up a second time.
    cfopDigitado_ = false;
    CST_ICMS->setFocus();
}

// Checks a typed code when the field is left or Enter is pressed. It does nothing while saving is
// disabled, when the text was not typed, or when the field is blank.
void TFrmConfiguracaoCFOP::CFOPPropertiesEditValueChanged() {
    if (!salvar->isEnabled() || !cfopDigitado_)
        return;
    // Cleared before the query and the alert, since editingFinished can come again, once for Enter
    // and once for the lost focus; the second call then returns at once.
    cfopDigitado_ = false;
    const QString t = CFOP->text().trimmed();
    if (t.isEmpty())
        return;
    // The search is by number, so leading zeros do not matter: "05102" looks for 5102, and the
    // field is then rewritten with the code as the row holds it.
    const db::Result r =
        conexao().exec(S("select * from cfop where cfop = :aCod"), {{S("aCod"), QVariant(t.toLongLong())}});
    if (r.isEmpty()) {
        Alerta(S("CFOP não encontrado!"));
        // clear() is not typing, so the mark stays down and the user can leave the emptied field
        // without another alert.
        CFOP->clear();
        CFOP->setFocus();
        return;
    }
    CFOP->setText(r.text(0, S("cfop")));
    mostraDescricaoCfop(r.text(0, S("descricao")));
    CST_ICMS->setFocus();
}

void TFrmConfiguracaoCFOP::cEnqIPIPropertiesButtonClick() {
    if (!editando())
        return;
    TPesquisaDados p(this);
    p.GridPesquisa.NumeroColunas = 0;
    if (!PesquisaCadastro(p, this, conexao(), S("Pesquisa De Enquadramento do IPI"), S("cenq_ipi"), S("cenq"),
                          S("descricao"), S("*")))
        return;
    cEnqIPI->setText(p.ResultadoPesquisa().FieldText(S("cenq")));
}

void TFrmConfiguracaoCFOP::mostraDescricaoCfop(const QString& descricao) {
    QLineEdit* e = editor(S("Descricao_CFOP"));
    e->setText(descricao);
    e->setCursorPosition(0); // its start shows, as in every other field
}

// Switches the five ICMS fields one way and the ISSQN rate the other. The remaining rates, such as
// IPI, PIS, COFINS and reducao_issqn, are not touched.
void TFrmConfiguracaoCFOP::habilitaIcms(bool icms) {
    for (const QString& c : camposIcms())
        editor(c)->setEnabled(icms);
    editor(S("issqn"))->setEnabled(!icms);
}

// Turns the profile into an ICMS one. The index test skips the case where no entry is selected, so
// the ISSQN list is not emptied without a code to take its place.
void TFrmConfiguracaoCFOP::CST_ICMSPropertiesChange() {
    if (!editando() || CST_ICMS->currentIndex() < 0)
        return;
    icmsLimpo_ = false;
    CST_ISSQN->setCurrentIndex(-1);
    // Tells the save that this list is blank because of the switch. If the user then picks an
    // ISSQN code, the other handler lowers this flag and raises icmsLimpo_.
    issqnLimpo_ = true;
    habilitaIcms(true);
}

void TFrmConfiguracaoCFOP::CST_ISSQNPropertiesChange() {
    if (!editando() || CST_ISSQN->currentIndex() < 0)
        return;
    issqnLimpo_ = false;
    CST_ICMS->setCurrentIndex(-1);
    icmsLimpo_ = true;
    habilitaIcms(false);
}

// A record being shown replaces whatever was typed, so leaving the CFOP field afterwards must not
// start a lookup.
void TFrmConfiguracaoCFOP::MostraRegistro(const Valores&) {
    cfopDigitado_ = false;
}

// Completes the values to be saved and returns the text of a refusal, or an empty string when the
// save may go on. The codes are filled in before the required ones are tested, since the test
// reads them from the same map.
QString TFrmConfiguracaoCFOP::ChecaGravacao(Valores& valores) {
    const Valores atual = registroAtual();
    for (const ListaPerfil& l : kListas) {
        QComboBox* cb = lookup(S(l.descricao));
        // Tells a list emptied by the switch from one that was blank all along: the first has its
        // description set to null, the second adds nothing to the values.
        const bool limpo = (cb == CST_ICMS && icmsLimpo_) || (cb == CST_ISSQN && issqnLimpo_);
        // A blank list keeps the code the row has.
        if (cb->currentIndex() >= 0)
            valores.insert(S(l.cst), CodigoDaEntrada(cb->currentText(), l.tamanho));
        else if (limpo)
            valores.insert(S(l.descricao), QVariant());
    }
    // A rate the switch disabled keeps the value it shows (a new profile's zero), as the
    // enabled ones do.
    for (const QString& c : camposTaxa()) {
        QLineEdit* e = editor(c);
        // The key is put in lower case, so MVA_ajustado goes in as mva_ajustado. A blank text is
        // saved as null, not as zero.
        if (!e->isEnabled())
            valores.insert(c.toLower(), e->text().trimmed().isEmpty() ? QVariant() : QVariant(e->text()));
    }
    // The four codes the columns require, named by their list instead of the database's text.
    for (const ListaPerfil& l : kListas) {
        if (l.tamanho != 3)
            continue;
        const QString cst = S(l.cst);
        // A value about to be saved wins over the one in the current record, even when it is null.
        // A changed profile whose ICMS list was emptied still passes if its record holds cst_icms,
        // because the switch clears the description and not the code.
        if (!(valores.contains(cst) ? valores.value(cst) : atual.value(cst)).isValid()) {
            lookup(S(l.descricao))->setFocus();
            return S("Informe o CST de ") + S(l.nome);
        }
    }
    return QString();
}
