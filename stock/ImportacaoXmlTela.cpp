/*
 * Connects the entry screen's import operations to the NF-e import. The button's handler asks for
 * a file, the other receives its path, and both go through ImportaXmlNaTela, which runs the
 * import, shows its messages and loads the new entry. If items wait for matching, it opens the
 * matching form and reloads after that form reports an import.
 */
#include "stock/ImportacaoXmlTela.h"

#include "platform/ui/Modal.h"
#include "shell/funcoes_mensagens.h"
#include "stock/ImportacaoXmlEntrada.h"
#include "stock/ServicosEntrada.h"
#include "stock/uFrmEntradaProdutos.h"
#include "stock/uFrmEntradaProdutos4.h"

#include <QCoreApplication>
#include <QPushButton>

using namespace tulvar;
using namespace tulvar::estoque;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

const QString kImportarXml = S("Importar XML ");

} // namespace

std::function<QString(QWidget*)>& EscolheArquivoXmlEntrada() {
    // Static and returned by reference, so an assignment by a caller stays in force for later
    // calls.
    static std::function<QString(QWidget*)> f = [](QWidget* pai) {
        return ui::chooseOpenFile(pai, S("Importar XML"), QString(), S("NF-e (*.xml);;Todos (*.*)"));
    };
    return f;
}

void ImportaXmlNaTela(TFrmEntradaProdutos& tela, const QString& arquivo) {
    if (arquivo.trimmed().isEmpty())
        return;
    db::Connection& c = tela.conexao();
    const TParametrosEntrada p = TParametrosEntrada::Le(c, tela.Estacao());
    const TConfiguracaoImportacao k{tela.CgcEmpresa, tela.Usuario(), p.importar_produtos_automaticamente,
                                    p.calcular_custo_ratear == u"S"};
    const TResultadoImportacao r = ImportaArquivoXmlEntrada(c, arquivo, k, [] {
        return Pergunta(S("Fornecedor não encontrado, Deseja Cadastra-lo Automaticamente"));
    });
    for (const QString& a : r.avisos) {
        // The prefix is the one CadastraFornecedor gives its error notice; rewording it there
        // would show the error as a plain notice.
        if (a.startsWith(S("Erro")))
            Alerta(a);
        else
            Aviso(a);
    }
    if (r.desfecho != TDesfechoImportacao::Importada && r.desfecho != TDesfechoImportacao::ParaConferir) {
        Alerta(MensagemImportacao(r));
        return;
    }
    // The header is already committed, so the entry stays even if the matching form is then
    // abandoned.
    tela.Carrega(r.numero);
    if (r.desfecho == TDesfechoImportacao::Importada)
        return;
    ui::Modal<TFrmEntradaProdutos4> d(&tela, c, r.numero, r.fornecedor, r.itens);
    d->setWindowTitle(d->windowTitle() + S(" - Fornecedor: ") + r.fornecedor.nome);
    d.exec();
    if (!d || !d->Importou)
        return;
    tela.Carrega(r.numero);
    tela.produtosClick();
}

void InstalaImportacaoXml() {
    OperacoesEntrada().ImportarXml = [](TFrmEntradaProdutos& tela) {
        QPushButton* b = tela.importarXml;
        // The destructor restores the button on every way out, including a cancelled dialog or an
        // exception.
        struct Restaura {
            QPushButton* b;
            ~Restaura() {
                b->setText(kImportarXml);
                b->setEnabled(true);
            }
        } restaura{b};
        b->setEnabled(false);
        b->setText(S("Importando..."));
        // Lets the new caption be painted before the import blocks the event loop, while clicks
        // and keys are held back.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ImportaXmlNaTela(tela, EscolheArquivoXmlEntrada()(&tela));
    };
    OperacoesEntrada().ImportarArquivoXml = [](TFrmEntradaProdutos& tela, const QString& arquivo) {
        ImportaXmlNaTela(tela, arquivo);
    };
}
