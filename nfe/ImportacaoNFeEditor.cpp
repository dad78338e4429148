/*
 * Runs an NF-e file import with the editor as its screen. ImportadorNFeEditor returns a callback
 * that reads the file, imports its documents in order and opens each resulting note;
 * ImportaNFeDoMonitor reaches that callback through the editor's ImportarXmlTxt member. A Failure
 * from reading or importing ends as an alert. Each document is its own import, so when the third
 * of three fails, the first two stay stored.
 */
#include "nfe/ImportacaoNFeEditor.h"

#include "nfe/AberturaEditorNFe.h"
#include "nfe/AberturaGerenciadorNFe.h"
#include "nfe/GerenciadorNFe.h"
#include "nfe/ImportacaoNFe.h"
#include "nfe/uFrmEmitirNFE.h"
#include "nfe/uFrmGerenciarNotasFiscais.h"
#include "platform/core/Failure.h"
#include "shell/RegistroTelas.h"
#include "shell/funcoes_mensagens.h"

using namespace tulvar;

namespace nfe {

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

std::function<void(TFrmEmitirNFE&, const QString&)> ImportadorNFeEditor(TAmbienteImportacaoNFe a) {
    return [a = std::move(a)](TFrmEmitirNFE& f, const QString& arquivo) {
        if (arquivo.isEmpty())
            return;
        const auto ocioso = [&a](bool v) {
            if (a.defineOcioso)
                a.defineOcioso(v);
        };
        ocioso(false);
        // The destructor raises the flag on returns and exceptions alike, so this object has to
        // live until GerarNFE has finished.
        struct Restaura {
            std::function<void(bool)> f;
            ~Restaura() { f(true); }
        } restaura{ocioso};
        QList<fiscal::NFeLida> documentos;
        try {
            documentos = LeArquivoNFe(arquivo);
        } catch (const Failure& e) {
            Alerta(e.message());
            return;
        }
        TContextoImportacaoNFe x;
        x.loja = f.Registro().Loja();
        x.cnpjEmpresa = a.cnpjEmpresa ? a.cnpjEmpresa() : QString();
        for (const fiscal::NFeLida& d : documentos) {
            std::optional<qint64> numero;
            try {
                numero = ImportaNFe(f.Registro().Conexao(), d, x);
            } catch (const Failure& e) {
                Alerta(e.message());
                // The editor shows what the database holds, not what the failed import wrote.
                f.AbreNota(f.Registro().Numero().value_or(0), false);
                return;
            }
            // No number means ImportaNFe refused the document and has already shown its message;
            // the documents after it and GerarNFE are skipped.
            if (!numero)
                return;
            f.AbreNota(*numero, false);
        }
        auto& g = GerenciadorNFe();
        if (g.Aberto())
            g.AtualizaLista();
        // Runs once, after the loop, with the editor on the last note opened.
        try {
            f.GerarNFE(f);
        } catch (const std::exception& e) {
            const auto* falha = dynamic_cast<const Failure*>(&e);
            Alerta(S("Erro ao Tentar gerar Arquivo: ") +
                   (falha ? falha->message() : QString::fromLocal8Bit(e.what())));
        }
    };
}

void ImportaNFeDoMonitor(TFrmMenu& m, const QString& caminho) {
    // The manager comes first because the import refreshes its list only while it is open.
    MostraTela<TFrmGerenciarNFE>(m, FrmGerenciarNFE, CriaGerenciadorNFe);
    TOpcoesAbertura o;
    o.estilo = TEstiloTela::FilhaMDISemBorda;
    o.registraLog = false;
    TFrmEmitirNFE* e = MostraTela<TFrmEmitirNFE>(m, FrmEmitirNFE, CriaEditorNFe, nullptr, o);
    if (e && e->ImportarXmlTxt)
        e->ImportarXmlTxt(*e, caminho);
}

} // namespace nfe
