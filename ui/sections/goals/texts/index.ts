import { de } from './de';
import { en } from './en';
import { pl } from './pl';
import { ru } from './ru';

export const texts = { ru, en, pl, de };
