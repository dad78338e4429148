// The customer register's two lookups outside the database: the company's data from the public
// company register, and the customer's address on the map.

#include "parties/ControlesCadastro.h"
#include "parties/MapaCliente.h"
#include "parties/uFrmCadastroClientes.h"
#include "parties/uFrmConsultaCNPJ.h"
#include "parties/uFrmGoogleMaps.h"

#include "shell/RegistroTelas.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>

// Fills the customer record from a company lookup and shows the customer's address on a map.
// BtnBuscaSefazClick runs the lookup window, gathers its fields into a DadosEmpresaCliente, passes
// them through CortaParaClientes and hands the result to copiaEmpresa, which writes the texts
// first and then selects state and city. cxButton2Click goes the other way, reading the address
// from the record and opening the single map window kept in frmGoogleMaps.
void TFrmCadastroClientes::BtnBuscaSefazClick() {
    if (escolha(QStringLiteral("pessoa"))->valor() == QLatin1String("F")) {
        Alerta(
            QStringLiteral("A Consulta na Sefaz funciona apenas para pessoas Juridicas,\r Informe o CNPJ e "
                           "clique novamente Neste Botão!"));
        return;
    }
    TFrmConsultaCNPJ janela(textoDe(QStringLiteral("cnpj")),
                            ConfigConsultaCnpj ? ConfigConsultaCnpj() : tulvar::net::ConfigConsultaCnpj{},
                            this);
    if (ExecutaConsultaCnpj)
        ExecutaConsultaCnpj(janela);
    // Only a row being added or altered takes the company's data.
    if (!janela.podeAtualizarDados || !editando())
        return;
    DadosEmpresaCliente d;
    d.nome = janela.EditRazaoSocial->text();
    d.fantasia = janela.EditFantasia->text();
    d.endereco = janela.EditEndereco->text();
    d.numero = janela.EditNumero->text();
    d.complemento = janela.EditComplemento->text();
    d.bairro = janela.EditBairro->text();
    d.cep = janela.EditCEP->text();
    d.uf = janela.EditUF->text();
    d.cidade = janela.EditCidade->text();
    copiaEmpresa(CortaParaClientes(conexao(), d));
}

// Overwrites the address fields even with empty texts, so a value the lookup lacks blanks what was
// typed before.
void TFrmCadastroClientes::copiaEmpresa(const DadosEmpresaCliente& d) {
    poeTexto(QStringLiteral("nome"), d.nome);
    poeTexto(QStringLiteral("fantasia"), d.fantasia);
    poeTexto(QStringLiteral("endereco"), d.endereco);
    poeTexto(QStringLiteral("NUMERO"), d.numero);
    poeTexto(QStringLiteral("complemento"), d.complemento);
    poeTexto(QStringLiteral("bairro"), d.bairro);
    poeTexto(QStringLiteral("cep"), d.cep);
    // The state and city lists select their entries of the same texts, as a user's choice does.
    QComboBox* estado = lookup(QStringLiteral("codigo_estado"));
    // MatchFixedString compares whole texts without regard to case, so "sp" finds "SP" but "S"
    // does not. With no match, the state and city keep their present values.
    const int e = estado->findText(d.uf, Qt::MatchFixedString);
    if (e < 0)
        return;
    estado->setCurrentIndex(e);
    // Must come before the city search: the city list holds one state's cities, and searching it
    // earlier would look among those of the previous state.
    carregaCidades(estado->currentText());
    poeTexto(QStringLiteral("nome_estado"), estado->currentText());
    QComboBox* cidade = lookup(QStringLiteral("codigo_cidade"));
    cidade->setEnabled(true);
    // A city not in the list gives index -1, which leaves the list with nothing selected.
    cidade->setCurrentIndex(cidade->findText(d.cidade, Qt::MatchFixedString));
    poeTexto(QStringLiteral("nome_cidade"), cidade->currentText());
}

void TFrmCadastroClientes::cxButton2Click() {
    const QString uf = textoDe(QStringLiteral("nome_estado")).trimmed();
    const QString cidade = textoDe(QStringLiteral("nome_cidade")).trimmed();
    // Only state and city are checked; street and number are passed on even when empty.
    if (!EnderecoMapaCompleto(uf, cidade)) {
        Alerta(QStringLiteral("É Necessario Selecionar Um Estado"));
        focaControle(QStringLiteral("codigo_estado"));
        return;
    }
    const TfrmGoogleMaps::Endereco endereco{cidade, uf, textoDe(QStringLiteral("endereco")).trimmed(),
                                            textoDe(QStringLiteral("NUMERO")).trimmed()};
    // One window: one already open only comes forward, keeping its address.
    const bool nova = !frmGoogleMaps;
    // The address is captured by value, so the factory holds its own copy. Whether the window is
    // new has to be settled before this point, since creating it sets frmGoogleMaps.
    const auto cria = [endereco](TFrmMenu&) { return new TfrmGoogleMaps(endereco); };
    TfrmGoogleMaps* w = nullptr;
    if (FrmMenu) {
        w = MostraTela(*FrmMenu, frmGoogleMaps, cria);
    } else {
        // Without a main window to host it, the map opens as a window of its own and is brought to
        // the front here.
        if (nova)
            frmGoogleMaps = new TfrmGoogleMaps(endereco);
        w = frmGoogleMaps;
        w->show();
        w->raise();
        w->activateWindow();
    }
    // Only a newly created window is maximised, so one already open keeps the size the user gave
    // it.
    if (w && nova) {
        // Inside the main window the map sits in a QMdiSubWindow, and that frame is what must be
        // maximised; with no such parent the cast gives null and the map window itself is used.
        QWidget* moldura = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        (moldura ? moldura : static_cast<QWidget*>(w))->showMaximized();
    }
}
