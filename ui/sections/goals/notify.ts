// Goals screens report through the shell's toasts (2.5 s, errors 8 s).
export { showError, showToast } from '../../components/toasts';
