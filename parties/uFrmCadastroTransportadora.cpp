/*
 * Builds the carrier register: declared fields are laid out in a three-column grid, with a
 * person/company choice slipped in after the postal code. That choice governs four boxes during an
 * edit: the pair that does not apply is cleared and disabled, the other pair enabled. On saving,
 * the same four columns get separate treatment because some of their boxes are disabled.
 */
#include "parties/uFrmCadastroTransportadora.h"

#include "platform/ui/Guard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

using namespace tulvar;

TFrmCadastroTransportadora* FrmCadastroTransportadora = nullptr;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}

DeclaracaoCadastro declaracaoTransportadora() {
    using T = CampoCadastro::Tipo;
    DeclaracaoCadastro d;
    d.caption = S("Cadastro De Transportadora");
    d.tabela = S("transportadoras");
    d.passoMascaras = false; // ColocaMascaraCampos is empty: the masks are designed
    d.campos = {
        {S("codigo"), S("Código")},
        {S("nome"), S("Nome"), T::Texto, true, 45},
        {S("endereco"), S("Endereço"), T::Texto, true, 45},
        {S("bairro"), S("Bairro"), T::Texto, true, 25},
        {S("cidade"), S("Cidade"), T::Texto, true, 25},
        {S("estado"), S("Estado"), T::Lookup},
        {S("cep"), S("CEP"), T::Texto, true},
        {S("cnpj"), S("CNPJ"), T::Texto, true},
        {S("inscricao"), S("Inscrição"), T::Texto, true, 20},
        {S("rg"), S("RG"), T::Texto, true},
        {S("cpf"), S("CPF"), T::Texto, true},
        {S("telefone"), S("Telefone"), T::Texto, true},
        {S("fax"), S("Fax"), T::Texto, true},
        {S("celular"), S("Celular"), T::Texto, true},
        {S("placa"), S("Placa"), T::Texto, true, 8},
        {S("email"), S("E-Mail"), T::Texto, true, 100},
        {S("contato"), S("Contato"), T::Texto, true, 100},
    };
    // The masks are assigned by position in the list above: 6 is cep, 7 cnpj, 9 rg, 10 cpf and 11
    // to 13 the phones. A field inserted earlier shifts them all. In Qt's mask syntax 0 permits a
    // digit without requiring it, and the space after the semicolon is the blank character.
    d.campos[6].mascara = S("00000-000; ");
    d.campos[7].mascara = S("00.000.000/0000-00; ");
    d.campos[9].mascara = S("00.000.000-nn; "); // the last two positions letters or digits
    d.campos[10].mascara = S("000.000.000-00; ");
    d.campos[11].mascara = S("(00)0000-0000; ");
    d.campos[12].mascara = S("(00)0000-0000; ");
    d.campos[13].mascara = S("(00)0000-0000; ");
    return d;
}
} // namespace

QStringList EstadosTransportadora() {
    return {S("AC"), S("AL"), S("AP"), S("AM"), S("BA"), S("CE"), S("DF"), S("ES"), S("GO"),
            S("MA"), S("MT"), S("MS"), S("MG"), S("PA"), S("PB"), S("PR"), S("PE"), S("PI"),
            S("RJ"), S("RN"), S("RS"), S("RO"), S("RR"), S("SC"), S("SP"), S("SE"), S("TO")};
}

TFrmCadastroTransportadora::TFrmCadastroTransportadora(QWidget* parent, db::Connection* conexao)
    : TFrmCadastroExtras(declaracaoTransportadora(), parent, conexao) {
    setObjectName(S("FrmCadastroTransportadora"));
    setFixedSize(900, 470);
    QComboBox* estado = lookup(S("estado"));
    for (const QString& uf : EstadosTransportadora())
        estado->addItem(uf, uf);
    pessoa = extras.opcoes(S("pessoa"), S("Pessoa"), {{S("Física"), S("F")}, {S("Jurídica"), S("J")}});
    pessoa->setParent(PaginaCadastro);
    QGridLayout* origem = PainelCampos();
    auto* g = new QGridLayout;
    int i = 0;
    for (const CampoCadastro& c : declaracao().campos) {
        // Each field takes two grid rows, three fields side by side. cep has i = 6 and lands at
        // row 4, column 0; pessoa then takes i = 7, row 4, column 1, and cnpj follows with i = 8
        // in column 2.
        MoveCampo(origem, PaginaCadastro, c.coluna, g, (i / 3) * 2, i % 3);
        ++i;
        if (c.coluna == u"cep") {
            g->addWidget(pessoa, (i / 3) * 2, i % 3, 2, 1);
            ++i;
        }
    }
    origem->addLayout(g, 0, 0, 1, 3);
    ui::connectGuarded(pessoa, &GrupoOpcoes::valorMudou, this, [this] { cxDBRadioGroup1PropertiesChange(); });
}

void TFrmCadastroTransportadora::incluirClick() {
    TFrmCadastroExtras::incluirClick();
    // Set after the base call has begun the insertion, because cxDBRadioGroup1PropertiesChange
    // ignores changes outside an edit.
    pessoa->defineValor(S("F"));
    editor(S("nome"))->setFocus();
}

void TFrmCadastroTransportadora::cxDBRadioGroup1PropertiesChange() {
    // Without this guard, a change of the choice while a stored record is merely being shown could
    // blank its documents.
    if (!editando())
        return;
    const bool fisica = pessoa->valor() == u"F";
    // With no choice made, fisica is false and the code below would clear RG and CPF as if for a
    // company.
    if (pessoa->valor().isEmpty())
        return;
    // A person has RG and CPF; a company, CNPJ and state registration.
    for (const char* c : {"cnpj", "inscricao"}) {
        QLineEdit* e = editor(QLatin1String(c));
        if (fisica)
            e->clear();
        e->setEnabled(!fisica);
    }
    for (const char* c : {"rg", "cpf"}) {
        QLineEdit* e = editor(QLatin1String(c));
        if (!fisica)
            e->clear();
        e->setEnabled(fisica);
    }
}

QString TFrmCadastroTransportadora::ChecaGravacao(Valores& valores) {
    TFrmCadastroExtras::ChecaGravacao(valores);
    // These are the four columns whose boxes cxDBRadioGroup1PropertiesChange can disable; a box
    // added to that handler belongs in this list too.
    gravaDesabilitados(valores, {S("cnpj"), S("inscricao"), S("rg"), S("cpf")});
    return QString();
}
