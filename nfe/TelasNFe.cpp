/*
 * Connects the NF-e screens and services to the main menu. RegistraTelasNFe installs the output
 * actions and the cancellation, registers its own screens with their factories and delegates the
 * CFOP and status groups to their own functions.
 */
#include "nfe/TelasNFe.h"

#include "nfe/AberturaEditorNFe.h"
#include "nfe/AberturaGerenciadorNFe.h"
#include "nfe/AcoesSaidasNFe.h"
#include "nfe/CancelamentoNFe.h"
#include "nfe/ImportacaoNFeEditor.h"
#include "nfe/TelasCfop.h"
#include "nfe/TelasStatusFiscal.h"
#include "nfe/uFrmAlteraNumeroInicialNFe.h"
#include "nfe/uFrmAtualizaNCM.h"
#include "nfe/uFrmEmitirNFE.h"
#include "nfe/uFrmGerenciarNotasFiscais.h"
#include "nfe/uFrmParametrosNFE.h"
#include "shell/RegistroTelas.h"
#include "shell/TimersMenu.h"

void RegistraTelasNFe() {
    tulvar::nfe::InstalaSaidasNFe();
    RegistraTelasCfop();
    nfe::InstalaCancelamentoNFe();
    RegistraTela(QStringLiteral("ParmetrosGeraisNFe1"), FrmParametrosNFE,
                 [](TFrmMenu& m) { return CriaParametrosNFE(m); });
    RegistraTela(QStringLiteral("AlterarIniciodaNumeraodaNFe1"), FrmAlteraNumNFe, [](TFrmMenu& m) {
        return new TFrmAlteraNumNFe(m.Conexao(), m.RetornaEmpresaSelecionada());
    });
    RegistraTela(QStringLiteral("AtualizarTabelasSEFAZ1"), FrmAtualizaTabelas, [](TFrmMenu& m) {
        auto* f = new TFrmAtualizaTabelas(m.Conexao());
        // Reads the state when the screen asks for it, so it follows later changes of the
        // settings. The window is captured by reference and must outlive the calls.
        f->UFEmitente = [&m] { return m.ParametrosNFE.text(QStringLiteral("EMITENTE_UF")); };
        return f;
    });
    RegistraTela(QStringLiteral("EmitirNotaFiscal1"), FrmGerenciarNFE, CriaGerenciadorNFe);
    RegistraTelasStatusFiscal();
    // Gives the timers' shared services the import function.
    ServicosTimers().ImportaNFe = nfe::ImportaNFeDoMonitor;
}
