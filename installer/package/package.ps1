# Registers or removes Listcraft's sparse package for the user who runs it, on Windows 11; the
# installer runs it (elevated) from the installed folder:
#   powershell -NoProfile -NonInteractive -ExecutionPolicy Bypass -File package.ps1 -Action Add -Folder DIR
# Add trusts the package's certificate (Listcraft.cer) for the machine (LocalMachine
# TrustedPeople) and registers Listcraft.msix with DIR as its external location; Remove takes
# both away again. Exit code 0 on success, 1 with the reason on standard error.
param(
  [Parameter(Mandatory = $true)][ValidateSet('Add', 'Remove')][string]$Action,
  [Parameter(Mandatory = $true)][string]$Folder
)
$ErrorActionPreference = 'Stop'
$name = 'Morvalin.Listcraft'
$certificate = Join-Path $Folder 'Listcraft.cer'
$package = Join-Path $Folder 'Listcraft.msix'
function Remove-Trust {
  $thumbprint = (New-Object System.Security.Cryptography.X509Certificates.X509Certificate2 `
      $certificate).Thumbprint
  Get-ChildItem 'Cert:\LocalMachine\TrustedPeople' |
    Where-Object { $_.Thumbprint -eq $thumbprint } | Remove-Item
}
try {
  # A package of an earlier install goes first: the same version with another external location
  # would be refused. Remove takes the trust away even when the package cannot be removed, so
  # that no uninstall leaves the certificate trusted for the machine; the failure still counts.
  $notRemoved = $null
  try {
    Get-AppxPackage -Name $name | Remove-AppxPackage
  } catch {
    if ($Action -eq 'Add') { throw }
    $notRemoved = $_
  }
  if ($Action -eq 'Add') {
    Import-Certificate -FilePath $certificate -CertStoreLocation 'Cert:\LocalMachine\TrustedPeople' |
      Out-Null
    try {
      Add-AppxPackage -Path $package -ExternalLocation $Folder
    } catch {
      Remove-Trust  # trust only what is registered
      throw
    }
  } else {
    Remove-Trust
    if ($notRemoved) { throw $notRemoved }
  }
  exit 0
} catch {
  [Console]::Error.WriteLine($_.Exception.Message)
  exit 1
}
