/*
 * Address register in which the state picked decides the cities offered. AbreConsultas fills both
 * combos with their signals blocked; a state chosen while editing reloads the city list through
 * abreCidades, opens it and drops the old city. The names shown in the combos are copied into two
 * hidden fields, nome_estado and nome_cidade, so the row carries them beside the codes.
 * estadoTrocado_ links the state handler to ChecaGravacao and is cleared when a row is displayed.
 */
#include "catalogue/UFrmCadastroEnderecos.h"

#include "platform/ui/Guard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;

TFrmCadastroEnderecos* FrmCadastroEnderecos = nullptr;

namespace {
DeclaracaoCadastro declaracaoRegistro() {
    DeclaracaoCadastro d;
    d.caption = QStringLiteral("Cadastro De Endereços");
    d.tabela = QStringLiteral("enderecos");
    d.skin = DeclaracaoCadastro::Skin::SemAtualizacao;
    d.foco = QStringLiteral("endereco");
    d.focoAlterar = QStringLiteral("bairro");
    // The user does not see these two fields; the combo handlers write the chosen names into their
    // editors.
    CampoCadastro nomeCidade{QStringLiteral("nome_cidade"), QString()};
    nomeCidade.oculto = true;
    CampoCadastro nomeEstado{QStringLiteral("nome_estado"), QString()};
    nomeEstado.oculto = true;
    d.campos = {
        {QStringLiteral("endereco"), QStringLiteral("Endereço"), CampoCadastro::Tipo::Texto, true, 45},
        {QStringLiteral("bairro"), QStringLiteral("Bairro"), CampoCadastro::Tipo::Texto, true, 45},
        {QStringLiteral("codigo_estado"), QStringLiteral("Estado "), CampoCadastro::Tipo::Lookup},
        {QStringLiteral("codigo_cidade"), QStringLiteral("Cidade "), CampoCadastro::Tipo::Lookup},
        {QStringLiteral("cep"), QStringLiteral("CEP")},
        nomeCidade,
        nomeEstado};
    return d;
}
} // namespace

TFrmCadastroEnderecos::TFrmCadastroEnderecos(QWidget* parent, db::Connection* conexao)
    : TFrmCadastro(declaracaoRegistro(), parent, conexao) {
    setObjectName(QStringLiteral("FrmCadastroEnderecos"));
    codigo_estado = lookup(QStringLiteral("codigo_estado"));
    codigo_cidade = lookup(QStringLiteral("codigo_cidade"));
    codigo_estado->setMinimumWidth(0);
    codigo_estado->setFixedWidth(80);
    tulvar::ui::connectGuarded(codigo_estado, &QComboBox::currentIndexChanged, this,
                               [this] { codigo_estadoPropertiesChange(); });
    tulvar::ui::connectGuarded(codigo_cidade, &QComboBox::currentIndexChanged, this,
                               [this] { codigo_cidadePropertiesEditValueChanged(); });
}

void TFrmCadastroEnderecos::AbreConsultas() {
    // Filling a combo moves its index; unblocked, that would reach codigo_estadoPropertiesChange
    // as if the user had chosen a state.
    QSignalBlocker b(codigo_estado);
    codigo_estado->clear();
    const db::Result estados = conexao().exec(
        QStringLiteral("select distinct codigo_estado, sigla_estado from cidades order by sigla_estado"));
    for (int r = 0; r < estados.rows(); ++r)
        codigo_estado->addItem(estados.text(r, QStringLiteral("sigla_estado")),
                               estados.text(r, QStringLiteral("codigo_estado")));
    // addItem selects the first entry of an empty combo, so the selection is taken off again.
    codigo_estado->setCurrentIndex(-1);
    abreCidades(QString());
}

void TFrmCadastroEnderecos::abreCidades(const QString& uf) {
    // Null and empty differ here: only a null uf, as AbreConsultas passes, lists every city.
    const db::Result cidades =
        uf.isNull()
            ? conexao().exec(QStringLiteral("select codigo_cidade, nome_cidade from cidades"))
            : conexao().exec(
                  QStringLiteral("select codigo_cidade, nome_cidade from cidades where sigla_estado= :nUF"),
                  {{QStringLiteral("nUF"), uf}});
    QSignalBlocker b(codigo_cidade);
    codigo_cidade->clear();
    // The code passes through a number so that the item data has one plain form: the text "0012 "
    // becomes "12".
    for (int r = 0; r < cidades.rows(); ++r)
        codigo_cidade->addItem(
            cidades.text(r, QStringLiteral("nome_cidade")),
            QString::number(cidades.text(r, QStringLiteral("codigo_cidade")).trimmed().toLongLong()));
    codigo_cidade->setCurrentIndex(-1);
}

QString TFrmCadastroEnderecos::ChecaGravacao(Valores& valores) {
    // After a change of state with no city picked the combo has no selection; the explicit null
    // replaces the code of the old state's city.
    if (estadoTrocado_ && codigo_cidade->currentIndex() < 0)
        valores.insert(QStringLiteral("codigo_cidade"), QVariant());
    return QString();
}

void TFrmCadastroEnderecos::MostraRegistro(const Valores&) {
    estadoTrocado_ = false;
}

void TFrmCadastroEnderecos::ControlesLiberados(bool livre) {
    // The city list stays shut until a state was chosen while editing.
    codigo_cidade->setEnabled(livre && cidadeLiberada_);
}

void TFrmCadastroEnderecos::codigo_estadoPropertiesChange() {
    // An enabled salvar is taken as the sign of a running edit; index changes made while a row is
    // merely displayed stop here.
    if (!salvar->isEnabled())
        return;
    const QString uf = codigo_estado->currentText().trimmed();
    abreCidades(uf);
    cidadeLiberada_ = true;
    codigo_cidade->setEnabled(true);
    editor(QStringLiteral("nome_estado"))->setText(uf);
    // The city the row had belongs to the state left behind: it is not kept under the new one.
    estadoTrocado_ = true;
    // abreCidades blocked the city combo's signals, so its handler did not run and the old name
    // has to be cleared here.
    editor(QStringLiteral("nome_cidade"))->clear();
    codigo_cidade->setFocus();
}

void TFrmCadastroEnderecos::codigo_cidadePropertiesEditValueChanged() {
    if (!salvar->isEnabled())
        return;
    editor(QStringLiteral("nome_cidade"))
        ->setText(codigo_cidade->currentIndex() >= 0 ? codigo_cidade->currentText() : QString());
}
